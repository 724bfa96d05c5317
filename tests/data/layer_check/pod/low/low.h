#pragma once
#include <string>
#  include "pod/high/high.h"
#include "pod/side/side.h"
#include "pod/loose.h"
