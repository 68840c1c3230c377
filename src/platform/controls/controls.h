#pragma once
// Every control kind of the engine.

#include "platform/control.h"
#include "platform/controls/box_container.h"
#include "platform/controls/button.h"
#include "platform/controls/container.h"
#include "platform/controls/label.h"
#include "platform/controls/line_edit.h"
#include "platform/controls/option_button.h"
#include "platform/controls/panel.h"
#include "platform/controls/popup_host.h"
#include "platform/controls/range.h"
#include "platform/controls/rich_text_label.h"
#include "platform/controls/scroll_container.h"
#include "platform/controls/tooltip.h"
