#pragma once
// Creates the application object (tagged "Controller") and the bottom menu.

#include "core/Templates.h"

class Controller;
class Engine;

Controller& CreateApplication(Engine& engine, ApplicationTemplates templates);
