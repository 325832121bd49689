#pragma once
// The whole UI layer in one include: controls, building from layouts, windows, drawing, tray, menus.
#include "ui/control_factory.h"
#include "ui/dialog_builder.h"
#include "ui/image_string.h"
#include "ui/paint_manager.h"
#include "ui/render_engine.h"
#include "ui/resource_manager.h"
#include "ui/standard_controls.h"
#include "ui/tray_icon.h"
#include "ui/ui_defs.h"
#include "ui/ui_look.h"
#include "ui/window_impl.h"
