#include "platform/url.h"
#include "pod/glib_free_name.h"
#include <gtest/gtest.h>
