#include "frame/services/deep/outcome.h"
