#pragma once
// The flat UI Automation client functions the tests call (Wine has them, not the client object), declared
// from their documentation: mingw's headers lack them.

#include <windows.h>

#include <oleauto.h>
#include <uiautomationcore.h>

struct UiaNodeHandle;
using HUIANODE = UiaNodeHandle*;
extern "C" {
HRESULT WINAPI UiaNodeFromHandle(HWND hwnd, HUIANODE* node);
HRESULT WINAPI UiaGetPropertyValue(HUIANODE node, PROPERTYID property, VARIANT* value);
BOOL WINAPI UiaNodeRelease(HUIANODE node);
}
