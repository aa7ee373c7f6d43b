#include "windows/dbeditor.h"
