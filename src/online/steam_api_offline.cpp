#include "online/steam_api_offline.h"
