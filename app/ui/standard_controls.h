#pragma once
// Every standard control class of the UI layer.
#include "app/ui/button.h"
#include "app/ui/color_palette.h"
#include "app/ui/combo.h"
#include "app/ui/container.h"
#include "app/ui/control.h"
#include "app/ui/edit.h"
#include "app/ui/label.h"
#include "app/ui/list.h"
#include "app/ui/menu_wnd.h"
#include "app/ui/progress.h"
