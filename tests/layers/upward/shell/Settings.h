// A shell header, above the controls.
#pragma once
