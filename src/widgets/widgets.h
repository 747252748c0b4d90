// Control models: the state of each control and the events that a real
// toolkit raises. The models are the truth; a view mirrors them into real
// controls and reports back through two kinds of calls: User* (an action of
// the user: a click, a key, an edit, a pick; it raises the event the toolkit
// would) and Platform* (a state the platform reports: a text replaced from
// outside, a window's new size, a bar's first size, a window closed).
//
// Which setters notify the view (Change) and which raise events:
//
//   setter                          view       event
//   Control::SetBounds/Visible/...  yes        -
//   CheckBox::SetChecked            Checked    onClick, when the tick changes
//   Edit::SetText                   Caption    onChange, when the text changes
//   Edit::PlatformTextChanged       -          onChange, always
//   ComboBox::SetText / SetItems    yes        none (user edits and picks only)
//   ComboBox::CurrentText           -          none (takes over the control's text)
//   ListBox::Add/Replace/Delete     yes        none
//   ListBox::SetItemIndex           ItemIndex  none (UserSelect: onClick)
//   StringGrid::SetRow              CurrentRow onSelectCell, always
//   StringGrid::SetCell/RowCount    yes        none
//   StringGrid::SetColWidth         ColWidth   none (that column only)
//   StringGrid::UserSetColWidth     -          none (a dragged divider)
//   StatusBar::SetPanelText/Width   yes        none (a resize: onResize)
//   MenuItem::SetCaption/...        yes        none
//   Form::Close                     Close      onClose (at once without a view)
//
// Other toolkit semantics the program relies on: a sorted list box puts
// every item at its place under the collation.
//
//   component.h    Change, ViewSink, Component
//   control.h      Control and the layout
//   controls.h     panel, group box, label, image, button, check box, edit,
//                  combo box, list box, status bar
//   string_grid.h  the string grid
//   menu.h         menu items and menus
//   form.h         timers and the form
#pragma once

#include "widgets/component.h"
#include "widgets/control.h"
#include "widgets/controls.h"
#include "widgets/form.h"
#include "widgets/menu.h"
#include "widgets/string_grid.h"
