#include "windows/cardpicker.h"
