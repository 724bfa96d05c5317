#pragma once

#include "pod/low/low.h"
#include "platform/log.h"
