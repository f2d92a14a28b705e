#pragma once
// The whole user-interface toolkit in one include.
#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/control.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/option_list.hpp"
#include "platform/ui/progress_bar.hpp"
#include "platform/ui/rects.hpp"
#include "platform/ui/scroll.hpp"
#include "platform/ui/slider.hpp"
