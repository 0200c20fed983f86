/* Resource identifiers shared by vexilo.rc and the code that loads the resources. */
#pragma once

#define VEXILO_APP_ICON 1
#define VEXILO_APP_IMAGE 2
