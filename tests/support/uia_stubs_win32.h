#pragma once
// Stub implementations of the UI Automation client interfaces for fakes: every method answers E_NOTIMPL.
// A fake derives from the stub of its interface and overrides what its tests script. COM entry points
// never throw (noexcept).

#include "src/uia/win32/uia_client_api.h"

namespace vexilo::testing_support {

struct StubTreeWalker : uia::IUIAutomationTreeWalker {
    HRESULT STDMETHODCALLTYPE GetParentElement(uia::IUIAutomationElement*,
                                               uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetFirstChildElement(uia::IUIAutomationElement*,
                                                   uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetLastChildElement(uia::IUIAutomationElement*,
                                                  uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetNextSiblingElement(uia::IUIAutomationElement*,
                                                    uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetPreviousSiblingElement(uia::IUIAutomationElement*,
                                                        uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE NormalizeElement(uia::IUIAutomationElement*,
                                               uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetParentElementBuildCache(uia::IUIAutomationElement*, void*,
                                                         uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetFirstChildElementBuildCache(uia::IUIAutomationElement*, void*,
                                                             uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetLastChildElementBuildCache(uia::IUIAutomationElement*, void*,
                                                            uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetNextSiblingElementBuildCache(uia::IUIAutomationElement*, void*,
                                                              uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetPreviousSiblingElementBuildCache(uia::IUIAutomationElement*, void*,
                                                                  uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE NormalizeElementBuildCache(uia::IUIAutomationElement*, void*,
                                                         uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Condition(uia::IUIAutomationCondition**) noexcept override { return E_NOTIMPL; }
};

struct StubTextRange : uia::IUIAutomationTextRange {
    HRESULT STDMETHODCALLTYPE Clone(uia::IUIAutomationTextRange**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Compare(uia::IUIAutomationTextRange*, BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CompareEndpoints(uia::TextPatternRangeEndpoint, uia::IUIAutomationTextRange*,
                                               uia::TextPatternRangeEndpoint, int*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(uia::TextUnit) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindAttribute(uia::TEXTATTRIBUTEID, VARIANT, BOOL,
                                            uia::IUIAutomationTextRange**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindTextInRange(BSTR, BOOL, BOOL, uia::IUIAutomationTextRange**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetAttributeValue(uia::TEXTATTRIBUTEID, VARIANT*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetEnclosingElement(uia::IUIAutomationElement**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetText(int, BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Move(uia::TextUnit, int, int*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(uia::TextPatternRangeEndpoint, uia::TextUnit, int,
                                                 int*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE MoveEndpointByRange(uia::TextPatternRangeEndpoint, uia::IUIAutomationTextRange*,
                                                  uia::TextPatternRangeEndpoint) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Select() noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddToSelection() noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChildren(void**) noexcept override { return E_NOTIMPL; }
};

struct StubTextRangeArray : uia::IUIAutomationTextRangeArray {
    HRESULT STDMETHODCALLTYPE get_Length(int*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetElement(int, uia::IUIAutomationTextRange**) noexcept override { return E_NOTIMPL; }
};

struct StubTextPattern : uia::IUIAutomationTextPattern {
    HRESULT STDMETHODCALLTYPE RangeFromPoint(POINT, uia::IUIAutomationTextRange**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RangeFromChild(uia::IUIAutomationElement*,
                                             uia::IUIAutomationTextRange**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSelection(uia::IUIAutomationTextRangeArray**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(uia::IUIAutomationTextRangeArray**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_DocumentRange(uia::IUIAutomationTextRange**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(uia::SupportedTextSelection*) noexcept override
    {
        return E_NOTIMPL;
    }
};

struct StubTextPattern2 : uia::IUIAutomationTextPattern2 {
    HRESULT STDMETHODCALLTYPE RangeFromAnnotation(uia::IUIAutomationElement*,
                                                  uia::IUIAutomationTextRange**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL*, uia::IUIAutomationTextRange**) noexcept override
    {
        return E_NOTIMPL;
    }
};

struct StubValuePattern : uia::IUIAutomationValuePattern {
    HRESULT STDMETHODCALLTYPE SetValue(BSTR) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentValue(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentIsReadOnly(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedValue(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedIsReadOnly(BOOL*) noexcept override { return E_NOTIMPL; }
};

struct StubElement : uia::IUIAutomationElement {
    HRESULT STDMETHODCALLTYPE SetFocus() noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindFirst(uia::TreeScope, uia::IUIAutomationCondition*,
                                        uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindAll(uia::TreeScope, uia::IUIAutomationCondition*, void**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindFirstBuildCache(uia::TreeScope, uia::IUIAutomationCondition*, void*,
                                                  uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindAllBuildCache(uia::TreeScope, uia::IUIAutomationCondition*, void*,
                                                void**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BuildUpdatedCache(void*, uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(uia::PROPERTYID, VARIANT*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(uia::PROPERTYID, BOOL, VARIANT*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(uia::PROPERTYID, VARIANT*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx(uia::PROPERTYID, BOOL, VARIANT*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(uia::PATTERNID, REFIID, void**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetCachedPatternAs(uia::PATTERNID, REFIID, void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCurrentPattern(uia::PATTERNID, IUnknown**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCachedPattern(uia::PATTERNID, IUnknown**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCachedParent(uia::IUIAutomationElement**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCachedChildren(void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentControlType(uia::CONTROLTYPEID*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentLocalizedControlType(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentAcceleratorKey(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentAccessKey(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentHasKeyboardFocus(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentIsKeyboardFocusable(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentIsEnabled(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentAutomationId(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentClassName(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentHelpText(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentCulture(int*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentIsControlElement(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentIsContentElement(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentIsPassword(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentNativeWindowHandle(uia::UIA_HWND*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentItemType(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentIsOffscreen(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentOrientation(uia::OrientationType*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentFrameworkId(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentIsRequiredForForm(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentItemStatus(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentLabeledBy(uia::IUIAutomationElement**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentAriaRole(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentAriaProperties(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentIsDataValidForForm(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentControllerFor(void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentDescribedBy(void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentFlowsTo(void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CurrentProviderDescription(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedProcessId(int*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedControlType(uia::CONTROLTYPEID*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedLocalizedControlType(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedName(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedAcceleratorKey(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedAccessKey(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedHasKeyboardFocus(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedIsKeyboardFocusable(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedIsEnabled(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedAutomationId(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedClassName(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedHelpText(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedCulture(int*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedIsControlElement(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedIsContentElement(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedIsPassword(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedNativeWindowHandle(uia::UIA_HWND*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedItemType(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedIsOffscreen(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedOrientation(uia::OrientationType*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedFrameworkId(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedIsRequiredForForm(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedItemStatus(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedBoundingRectangle(RECT*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedLabeledBy(uia::IUIAutomationElement**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedAriaRole(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedAriaProperties(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedIsDataValidForForm(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedControllerFor(void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedDescribedBy(void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedFlowsTo(void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CachedProviderDescription(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClickablePoint(POINT*, BOOL*) noexcept override { return E_NOTIMPL; }
};

// The automation object with its extension (IUIAutomation2), which CUIAutomation8 implements.
struct StubAutomation : uia::IUIAutomation2 {
    HRESULT STDMETHODCALLTYPE CompareElements(uia::IUIAutomationElement*, uia::IUIAutomationElement*,
                                              BOOL*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CompareRuntimeIds(SAFEARRAY*, SAFEARRAY*, BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRootElement(uia::IUIAutomationElement**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ElementFromHandle(uia::UIA_HWND, uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT, uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetFocusedElement(uia::IUIAutomationElement**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRootElementBuildCache(void*, uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache(uia::UIA_HWND, void*,
                                                          uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache(POINT, void*, uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache(void*, uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateTreeWalker(uia::IUIAutomationCondition*,
                                               uia::IUIAutomationTreeWalker**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ControlViewWalker(uia::IUIAutomationTreeWalker**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ContentViewWalker(uia::IUIAutomationTreeWalker**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_RawViewWalker(uia::IUIAutomationTreeWalker**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RawViewCondition(uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ControlViewCondition(uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ContentViewCondition(uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateCacheRequest(void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateTrueCondition(uia::IUIAutomationCondition**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateFalseCondition(uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreatePropertyCondition(uia::PROPERTYID, VARIANT,
                                                      uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreatePropertyConditionEx(uia::PROPERTYID, VARIANT, uia::PropertyConditionFlags,
                                                        uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateAndCondition(uia::IUIAutomationCondition*, uia::IUIAutomationCondition*,
                                                 uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateAndConditionFromArray(SAFEARRAY*, uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateAndConditionFromNativeArray(uia::IUIAutomationCondition**, int,
                                                                uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateOrCondition(uia::IUIAutomationCondition*, uia::IUIAutomationCondition*,
                                                uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateOrConditionFromArray(SAFEARRAY*, uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateOrConditionFromNativeArray(uia::IUIAutomationCondition**, int,
                                                               uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateNotCondition(uia::IUIAutomationCondition*,
                                                 uia::IUIAutomationCondition**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AddAutomationEventHandler(uia::EVENTID, uia::IUIAutomationElement*, uia::TreeScope, void*,
                                                        void*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RemoveAutomationEventHandler(uia::EVENTID, uia::IUIAutomationElement*,
                                                           void*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandlerNativeArray(uia::IUIAutomationElement*, uia::TreeScope,
                                                                        void*, void*, uia::PROPERTYID*,
                                                                        int) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandler(uia::IUIAutomationElement*, uia::TreeScope, void*, void*,
                                                             SAFEARRAY*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RemovePropertyChangedEventHandler(uia::IUIAutomationElement*, void*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AddStructureChangedEventHandler(uia::IUIAutomationElement*, uia::TreeScope, void*,
                                                              void*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RemoveStructureChangedEventHandler(uia::IUIAutomationElement*, void*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AddFocusChangedEventHandler(void*, void*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveFocusChangedEventHandler(void*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveAllEventHandlers() noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IntNativeArrayToSafeArray(int*, int, SAFEARRAY**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IntSafeArrayToNativeArray(SAFEARRAY*, int**, int*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RectToVariant(RECT, VARIANT*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VariantToRect(VARIANT, RECT*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SafeArrayToRectNativeArray(SAFEARRAY*, RECT**, int*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateProxyFactoryEntry(void*, void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ProxyFactoryMapping(void**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyProgrammaticName(uia::PROPERTYID, BSTR*) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProgrammaticName(uia::PATTERNID, BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PollForPotentialSupportedPatterns(uia::IUIAutomationElement*, SAFEARRAY**,
                                                                SAFEARRAY**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PollForPotentialSupportedProperties(uia::IUIAutomationElement*, SAFEARRAY**,
                                                                  SAFEARRAY**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CheckNotSupported(VARIANT, BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ReservedNotSupportedValue(IUnknown**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ReservedMixedAttributeValue(IUnknown**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ElementFromIAccessible(void*, int, uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ElementFromIAccessibleBuildCache(void*, int, void*,
                                                               uia::IUIAutomationElement**) noexcept override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_AutoSetFocus(BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AutoSetFocus(BOOL) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ConnectionTimeout(DWORD*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TransactionTimeout(DWORD*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD) noexcept override { return E_NOTIMPL; }
};

} // namespace vexilo::testing_support
