// The program's top may include every layer.
#pragma once

#include "frame/Skinner.h"
#include "shell/Settings.h"
