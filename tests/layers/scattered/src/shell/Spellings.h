// The check's sample tree: names spelled in the forms a line-by-line look misses. Comments
// may name "OrvelCalc.ini", "SkinName" and orvelcalc.
#pragma once

inline const char* kRaw = R"x(
Welcome to Orvel Calculator
)x";
inline const char* kSplit =
    "Orvel "
    "Calculator";
inline const char* kPair[] = {"http://host", "OrvelCalc.ini"};
inline const char* kFolder = "orvelcalc-skin-";
inline const char* kKey = "SkinName";
inline const char* kKeyLabel = "SkinNameLabel";  // another text, that starts alike
inline const char* kDigits = "1'000";
