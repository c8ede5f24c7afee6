// Plugs the Help menu and the About box into the main window's commands.
#pragma once

void RegisterHelpPanes();
