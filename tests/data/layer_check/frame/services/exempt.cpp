#include "frame/views/dialog.h"
