#include "windows/dbfieldcreator.h"
