#pragma once

// The sky chart and the object search (the window list includes them here).
#include "sky/tfrm_recherche.h"
#include "sky/tfrm_sky.h"
