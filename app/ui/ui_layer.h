#pragma once
// The whole UI layer in one include: controls, building from layouts, windows, drawing, tray, menus.
#include "app/ui/control_factory.h"
#include "app/ui/dialog_builder.h"
#include "app/ui/image_string.h"
#include "app/ui/paint_manager.h"
#include "app/ui/render_engine.h"
#include "app/ui/resource_manager.h"
#include "app/ui/standard_controls.h"
#include "app/ui/tray_icon.h"
#include "app/ui/ui_defs.h"
#include "app/ui/ui_look.h"
#include "app/ui/window_impl.h"
