#pragma once

#include "gui/widgets/BackImage.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/ComboBox.h"
#include "gui/widgets/ComboBoxItem.h"
#include "gui/widgets/Component.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/Frame.h"
#include "gui/widgets/Gauge.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/InputBox.h"
#include "gui/widgets/LinkedForm.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/ListBoxItem.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/MultiChoice.h"
#include "gui/widgets/PopupForm.h"
#include "gui/widgets/RadioButton.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollableFrame.h"
#include "gui/widgets/SkinDisplay.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/SubMenu.h"
#include "gui/widgets/SubMenuItem.h"
#include "gui/widgets/Text.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TreeView.h"
#include "gui/widgets/TreeViewNode.h"
#include "gui/widgets/URLButton.h"

// The built-in window types, in registration order: the type keyword and
// the widget class its typed creation command creates.
#define HM_GUI_BUILT_IN_TYPES(X)          \
    X(Image, CImage)                      \
    X(Text, CText)                        \
    X(Button, CButton)                    \
    X(URLButton, CURLButton)              \
    X(RadioButton, CRadioButton)          \
    X(CheckBox, CCheckBox)                \
    X(BackImage, CBackImage)              \
    X(Form, CForm)                        \
    X(LinkedForm, CLinkedForm)            \
    X(InputBox, CInputBox)                \
    X(MessageBox, CMessageBox)            \
    X(PopupForm, CPopupForm)              \
    X(Gauge, CGauge)                      \
    X(Frame, CFrame)                      \
    X(ScrollableFrame, CScrollableFrame)  \
    X(Component, CComponent)              \
    X(SkinDisplay, CSkinDisplay)          \
    X(Slider, CSlider)                    \
    X(TextBox, CTextBox)                  \
    X(ScrollBar, CScrollBar)              \
    X(ListBox, CListBox)                  \
    X(ListBoxItem, CListBoxItem)          \
    X(TreeView, CTreeView)                \
    X(TreeViewNode, CTreeViewNode)        \
    X(SubMenu, CSubMenu)                  \
    X(SubMenuItem, CSubMenuItem)          \
    X(ComboBox, CComboBox)                \
    X(ComboBoxItem, CComboBoxItem)        \
    X(MultiChoice, CMultiChoice)
