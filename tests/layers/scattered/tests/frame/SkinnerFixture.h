// The check's sample tree: a test that names the skinner instead of taking its constant.
#pragma once

inline const char* kSkinner = "ucAlphaSkinner1";
inline const char* kHandler = "ucAlphaSkinner1_Click";  // a handler's name, not the skinner's
