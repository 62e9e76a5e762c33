// One generator per archive file; each returns the file's exact bytes.
#pragma once
#include "content/archive.h"

Bytes make_tunnel_table();          // file 2
Bytes make_object1();               // file 18
Bytes make_object2();               // file 21
