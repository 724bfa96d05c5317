#include "pod/side/side.h"
