#include "frame/base/ids.h"
#include "frame/views/snack_bar.h"
