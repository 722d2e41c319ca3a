// A control that reaches up into the shell: the layer check must name it.
#pragma once

#include <string>

#include "shell/Settings.h"
#include "skin/Store.h"
