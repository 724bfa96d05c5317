#include "pod/high/high.h"
#include "pod/low/low.h"
