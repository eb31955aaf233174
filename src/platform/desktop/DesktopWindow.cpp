#include "platform/desktop/DesktopWindow.h"
