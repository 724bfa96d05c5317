#include "auth/fine.h"
// #include <curl/curl.h> in a comment is not an include
  #  include "curl/curl.h"
