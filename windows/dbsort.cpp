#include "windows/dbsort.h"
