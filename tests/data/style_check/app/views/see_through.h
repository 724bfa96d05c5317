#pragma once
// A background "#00000000" named in a comment counts too.
