/*
 * Registers every control in the kControls table with the control factory under its class name.
 * Each name is paired with a function that constructs a new instance of that type.
 */
#include "controls/register_controls.h"

#include "ui/control_factory.h"
#include "controls/audio_record.h"
#include "controls/chart_view.h"
#include "controls/circle_progress.h"
#include "controls/cloud_share_list_item.h"
#include "controls/combo_edit_element.h"
#include "controls/device_key_button.h"
#include "controls/hand_img_button.h"
#include "controls/light_control.h"
#include "controls/magic_control.h"
#include "controls/redio_macro_button.h"
#include "controls/select_panel.h"
#include "controls/update_info_list_item.h"
#include "controls/voice6533_control.h"
#include "controls/wnd_control.h"

namespace vui {
namespace {

// Each control type gets its own instantiation, so the factory can store a plain function pointer.
template <typename T>
CControlUI* Make() {
  return new T();
}

struct Registration {
  const char* className;
  CControlUI* (*create)();
};

// Each entry's string is the name the factory registers. Renaming an entry changes the name a
// layout must use to create that control.
const Registration kControls[] = {
    {"CCircleProgressUI", &Make<CCircleProgressUI>},
    {"CChartViewUI", &Make<CChartViewUI>},
    {"CWndUI", &Make<CWndUI>},
    {"CSelectPanelUI", &Make<CSelectPanelUI>},
    {"CDeviceKeyButtonUI", &Make<CDeviceKeyButtonUI>},
    {"CCloudShareListItemUI", &Make<CCloudShareListItemUI>},
    {"CComboEditContainerElementUI", &Make<CComboEditContainerElementUI>},
    {"CHandImgButtonUI", &Make<CHandImgButtonUI>},
    {"CHandImgSelectButtonUI", &Make<CHandImgSelectButtonUI>},
    {"CRedioMacroButtonUI", &Make<CRedioMacroButtonUI>},
    {"CAudioRecordUI", &Make<CAudioRecordUI>},
    {"CUpdateInfoListItemUI", &Make<CUpdateInfoListItemUI>},
    {"CLightControlUI", &Make<CLightControlUI>},
    {"CVoice6533ControlUI", &Make<CVoice6533ControlUI>},
    {"CMagicControlUI", &Make<CMagicControlUI>},
};

}  // namespace

void RegisterCustomControls() {
  CControlFactory* factory = CControlFactory::GetInstance();
  // The names are converted from Latin-1 and registered in table order.
  for (const Registration& r : kControls) factory->RegistControl(QString::fromLatin1(r.className), r.create);
}

}  // namespace vui
