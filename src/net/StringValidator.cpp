#include "net/StringValidator.h"
