#pragma once
#include <gio/gio.h>
#include <glibmm/ustring.h>
#include <string>
