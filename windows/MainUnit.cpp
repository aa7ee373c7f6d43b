#include "windows/MainUnit.h"
