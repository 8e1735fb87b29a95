// Scenario verbs of this feature: register them with add_verb() from a static initialiser.
#include "app/scenario_driver.h"
