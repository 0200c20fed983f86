#pragma once
// Our own declarations of the UI Automation client interfaces, written from their documented definitions
// (uiautomationclient). mingw-w64's headers lack them, and their UIA_*Id macros clash with constants of
// the same names, so the SDK header is never included: everything lives in vexilo::uia.
//
// Every interface lists all of its methods in their documented order, so the vtable layout is exact.
// Parameters of methods this program never calls are opaque pointers (void*) of the same size; structures
// passed by value keep their real types.
//
// Map: identifiers (CLSID, IIDs), enumerations, interfaces from the simplest (condition, tree walker,
// ranges, patterns) to the element and the automation objects (IUIAutomation and its extension
// IUIAutomation2, which CUIAutomation8 also answers for).

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

namespace vexilo::uia {

// CUIAutomation8 {E22AD333-B25F-460C-83D0-0581107395C9}
inline constexpr CLSID CLSID_CUIAutomation8 = {
    0xe22ad333, 0xb25f, 0x460c, { 0x83, 0xd0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xc9 }
};
inline constexpr IID IID_IUIAutomation = {
    0x30cbe57d, 0xd9d0, 0x452a, { 0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee }
};
inline constexpr IID IID_IUIAutomation2 = {
    0x34723aff, 0x0c9d, 0x49d0, { 0x98, 0x96, 0x7a, 0xb5, 0x2d, 0xf8, 0xcd, 0x8a }
};
inline constexpr IID IID_IUIAutomationElement = {
    0xd22108aa, 0x8ac5, 0x49a5, { 0x83, 0x7b, 0x37, 0xbb, 0xb3, 0xd7, 0x59, 0x1e }
};
inline constexpr IID IID_IUIAutomationCondition = {
    0x352ffba8, 0x0973, 0x437c, { 0xa6, 0x1f, 0xf6, 0x4c, 0xaf, 0xd8, 0x1d, 0xf9 }
};
inline constexpr IID IID_IUIAutomationTreeWalker = {
    0x4042c624, 0x389c, 0x4afc, { 0xa6, 0x30, 0x9d, 0xf8, 0x54, 0xa5, 0x41, 0xfc }
};
inline constexpr IID IID_IUIAutomationTextRange = {
    0xa543cc6a, 0xf4ae, 0x494b, { 0x82, 0x39, 0xc8, 0x14, 0x48, 0x11, 0x87, 0xa8 }
};
inline constexpr IID IID_IUIAutomationTextRangeArray = {
    0xce4ae76a, 0xe717, 0x4c98, { 0x81, 0xea, 0x47, 0x37, 0x1d, 0x02, 0x8e, 0xb6 }
};
inline constexpr IID IID_IUIAutomationTextPattern = {
    0x32eba289, 0x3583, 0x42c9, { 0x9c, 0x59, 0x3b, 0x6d, 0x9a, 0x1e, 0x9b, 0x6a }
};
inline constexpr IID IID_IUIAutomationTextPattern2 = {
    0x506a921a, 0xfcc9, 0x409f, { 0xb2, 0x3b, 0x37, 0xeb, 0x74, 0x10, 0x68, 0x72 }
};
inline constexpr IID IID_IUIAutomationValuePattern = {
    0xa94cd8b1, 0x0844, 0x4cd6, { 0x9d, 0x2d, 0x64, 0x05, 0x37, 0xab, 0x39, 0xe9 }
};

using PROPERTYID = int;
using PATTERNID = int;
using CONTROLTYPEID = int;
using TEXTATTRIBUTEID = int;
using EVENTID = int;
using UIA_HWND = void*;

enum TextUnit : int {
    TextUnit_Character = 0,
    TextUnit_Format = 1,
    TextUnit_Word = 2,
    TextUnit_Line = 3,
    TextUnit_Paragraph = 4,
    TextUnit_Page = 5,
    TextUnit_Document = 6,
};

enum TextPatternRangeEndpoint : int {
    TextPatternRangeEndpoint_Start = 0,
    TextPatternRangeEndpoint_End = 1,
};

enum TreeScope : int {
    TreeScope_None = 0,
    TreeScope_Element = 1,
    TreeScope_Children = 2,
    TreeScope_Descendants = 4,
    TreeScope_Parent = 8,
    TreeScope_Ancestors = 16,
    TreeScope_Subtree = TreeScope_Element | TreeScope_Children | TreeScope_Descendants,
};

enum OrientationType : int {
    OrientationType_None = 0,
    OrientationType_Horizontal = 1,
    OrientationType_Vertical = 2,
};

enum SupportedTextSelection : int {
    SupportedTextSelection_None = 0,
    SupportedTextSelection_Single = 1,
    SupportedTextSelection_Multiple = 2,
};

enum PropertyConditionFlags : int {
    PropertyConditionFlags_None = 0,
    PropertyConditionFlags_IgnoreCase = 1,
    PropertyConditionFlags_MatchSubstring = 2,
};

struct IUIAutomationElement;
struct IUIAutomationTextRange;

// A filter of the element tree; only passed around here.
struct IUIAutomationCondition : IUnknown {};

struct IUIAutomationTreeWalker : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetParentElement(IUIAutomationElement* element,
                                                       IUIAutomationElement** parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(IUIAutomationElement* element,
                                                           IUIAutomationElement** first) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastChildElement(IUIAutomationElement* element,
                                                          IUIAutomationElement** last) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElement(IUIAutomationElement* element,
                                                            IUIAutomationElement** next) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPreviousSiblingElement(IUIAutomationElement* element,
                                                                IUIAutomationElement** previous) = 0;
    virtual HRESULT STDMETHODCALLTYPE NormalizeElement(IUIAutomationElement* element,
                                                       IUIAutomationElement** normalized) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetParentElementBuildCache(IUIAutomationElement* element, void* cache_request,
                                                                 IUIAutomationElement** parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFirstChildElementBuildCache(IUIAutomationElement* element, void* cache_request,
                                                                     IUIAutomationElement** first) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastChildElementBuildCache(IUIAutomationElement* element, void* cache_request,
                                                                    IUIAutomationElement** last) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElementBuildCache(IUIAutomationElement* element,
                                                                      void* cache_request,
                                                                      IUIAutomationElement** next) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPreviousSiblingElementBuildCache(IUIAutomationElement* element,
                                                                          void* cache_request,
                                                                          IUIAutomationElement** previous) = 0;
    virtual HRESULT STDMETHODCALLTYPE NormalizeElementBuildCache(IUIAutomationElement* element, void* cache_request,
                                                                 IUIAutomationElement** normalized) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Condition(IUIAutomationCondition** condition) = 0;
};

struct IUIAutomationTextRange : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Clone(IUIAutomationTextRange** cloned) = 0;
    virtual HRESULT STDMETHODCALLTYPE Compare(IUIAutomationTextRange* range, BOOL* are_same) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(TextPatternRangeEndpoint source_endpoint,
                                                       IUIAutomationTextRange* range,
                                                       TextPatternRangeEndpoint target_endpoint, int* comparison) = 0;
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                                    IUIAutomationTextRange** found) = 0;
    // Named FindText in the documentation; windows.h makes that name a macro.
    virtual HRESULT STDMETHODCALLTYPE FindTextInRange(BSTR text, BOOL backward, BOOL ignore_case,
                                                      IUIAutomationTextRange** found) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IUIAutomationElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetText(int max_length, BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int* moved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(TextPatternRangeEndpoint endpoint, TextUnit unit, int count,
                                                         int* moved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(TextPatternRangeEndpoint source_endpoint,
                                                          IUIAutomationTextRange* range,
                                                          TextPatternRangeEndpoint target_endpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL align_to_top) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChildren(void** children) = 0;
};

struct IUIAutomationTextRangeArray : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationTextRange** element) = 0;
};

struct IUIAutomationTextPattern : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(POINT point, IUIAutomationTextRange** range) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IUIAutomationElement* child, IUIAutomationTextRange** range) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSelection(IUIAutomationTextRangeArray** ranges) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(IUIAutomationTextRangeArray** ranges) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(IUIAutomationTextRange** range) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(SupportedTextSelection* selection) = 0;
};

struct IUIAutomationTextPattern2 : IUIAutomationTextPattern {
    virtual HRESULT STDMETHODCALLTYPE RangeFromAnnotation(IUIAutomationElement* annotation,
                                                          IUIAutomationTextRange** range) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* is_active, IUIAutomationTextRange** range) = 0;
};

struct IUIAutomationValuePattern : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentValue(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsReadOnly(BOOL* read_only) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedValue(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedIsReadOnly(BOOL* read_only) = 0;
};

struct IUIAutomationElement : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** runtime_id) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst(TreeScope scope, IUIAutomationCondition* condition,
                                                IUIAutomationElement** found) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll(TreeScope scope, IUIAutomationCondition* condition, void** found) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(TreeScope scope, IUIAutomationCondition* condition,
                                                          void* cache_request, IUIAutomationElement** found) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(TreeScope scope, IUIAutomationCondition* condition,
                                                        void* cache_request, void** found) = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(void* cache_request, IUIAutomationElement** updated) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PROPERTYID property, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(PROPERTYID property, BOOL ignore_default,
                                                                VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(PROPERTYID property, VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx(PROPERTYID property, BOOL ignore_default,
                                                               VARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(PATTERNID pattern, REFIID iid, void** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPatternAs(PATTERNID pattern, REFIID iid, void** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern(PATTERNID pattern, IUnknown** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPattern(PATTERNID pattern, IUnknown** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedParent(IUIAutomationElement** parent) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedChildren(void** children) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType(CONTROLTYPEID* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentLocalizedControlType(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAcceleratorKey(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAccessKey(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentHasKeyboardFocus(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsKeyboardFocusable(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAutomationId(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentClassName(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentHelpText(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentCulture(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsControlElement(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsContentElement(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsPassword(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentNativeWindowHandle(UIA_HWND* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentItemType(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsOffscreen(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentOrientation(OrientationType* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentFrameworkId(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsRequiredForForm(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentItemStatus(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentBoundingRectangle(RECT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentLabeledBy(IUIAutomationElement** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAriaRole(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentAriaProperties(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsDataValidForForm(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControllerFor(void** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentDescribedBy(void** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentFlowsTo(void** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentProviderDescription(BSTR* value) = 0;

    virtual HRESULT STDMETHODCALLTYPE get_CachedProcessId(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedControlType(CONTROLTYPEID* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedLocalizedControlType(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedName(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedAcceleratorKey(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedAccessKey(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedHasKeyboardFocus(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedIsKeyboardFocusable(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedIsEnabled(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedAutomationId(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedClassName(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedHelpText(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedCulture(int* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedIsControlElement(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedIsContentElement(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedIsPassword(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedNativeWindowHandle(UIA_HWND* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedItemType(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedIsOffscreen(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedOrientation(OrientationType* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedFrameworkId(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedIsRequiredForForm(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedItemStatus(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedBoundingRectangle(RECT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedLabeledBy(IUIAutomationElement** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedAriaRole(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedAriaProperties(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedIsDataValidForForm(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedControllerFor(void** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedDescribedBy(void** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedFlowsTo(void** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CachedProviderDescription(BSTR* value) = 0;

    virtual HRESULT STDMETHODCALLTYPE GetClickablePoint(POINT* clickable, BOOL* got_clickable) = 0;
};

struct IUIAutomation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements(IUIAutomationElement* first, IUIAutomationElement* second,
                                                      BOOL* are_same) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(SAFEARRAY* first, SAFEARRAY* second, BOOL* are_same) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement(IUIAutomationElement** root) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(UIA_HWND window, IUIAutomationElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT point, IUIAutomationElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IUIAutomationElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache(void* cache_request, IUIAutomationElement** root) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache(UIA_HWND window, void* cache_request,
                                                                  IUIAutomationElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache(POINT point, void* cache_request,
                                                                 IUIAutomationElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache(void* cache_request,
                                                                  IUIAutomationElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(IUIAutomationCondition* condition,
                                                       IUIAutomationTreeWalker** walker) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(IUIAutomationTreeWalker** walker) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker(IUIAutomationTreeWalker** walker) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(IUIAutomationTreeWalker** walker) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition(IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewCondition(IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ContentViewCondition(IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest(void** cache_request) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateFalseCondition(IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyCondition(PROPERTYID property, VARIANT value,
                                                              IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyConditionEx(PROPERTYID property, VARIANT value,
                                                                PropertyConditionFlags flags,
                                                                IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndCondition(IUIAutomationCondition* first, IUIAutomationCondition* second,
                                                         IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromArray(SAFEARRAY* conditions,
                                                                  IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromNativeArray(IUIAutomationCondition** conditions, int count,
                                                                        IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrCondition(IUIAutomationCondition* first, IUIAutomationCondition* second,
                                                        IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromArray(SAFEARRAY* conditions,
                                                                 IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromNativeArray(IUIAutomationCondition** conditions, int count,
                                                                       IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateNotCondition(IUIAutomationCondition* inner,
                                                         IUIAutomationCondition** condition) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddAutomationEventHandler(EVENTID event, IUIAutomationElement* element,
                                                                TreeScope scope, void* cache_request,
                                                                void* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveAutomationEventHandler(EVENTID event, IUIAutomationElement* element,
                                                                   void* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandlerNativeArray(IUIAutomationElement* element,
                                                                                TreeScope scope, void* cache_request,
                                                                                void* handler, PROPERTYID* properties,
                                                                                int count) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandler(IUIAutomationElement* element, TreeScope scope,
                                                                     void* cache_request, void* handler,
                                                                     SAFEARRAY* properties) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemovePropertyChangedEventHandler(IUIAutomationElement* element,
                                                                        void* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddStructureChangedEventHandler(IUIAutomationElement* element, TreeScope scope,
                                                                      void* cache_request, void* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveStructureChangedEventHandler(IUIAutomationElement* element,
                                                                         void* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddFocusChangedEventHandler(void* cache_request, void* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFocusChangedEventHandler(void* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveAllEventHandlers() = 0;
    virtual HRESULT STDMETHODCALLTYPE IntNativeArrayToSafeArray(int* values, int count, SAFEARRAY** array) = 0;
    virtual HRESULT STDMETHODCALLTYPE IntSafeArrayToNativeArray(SAFEARRAY* array, int** values, int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE RectToVariant(RECT rect, VARIANT* variant) = 0;
    virtual HRESULT STDMETHODCALLTYPE VariantToRect(VARIANT variant, RECT* rect) = 0;
    virtual HRESULT STDMETHODCALLTYPE SafeArrayToRectNativeArray(SAFEARRAY* rects, RECT** array, int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateProxyFactoryEntry(void* factory, void** entry) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ProxyFactoryMapping(void** mapping) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyProgrammaticName(PROPERTYID property, BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPatternProgrammaticName(PATTERNID pattern, BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE PollForPotentialSupportedPatterns(IUIAutomationElement* element, SAFEARRAY** ids,
                                                                        SAFEARRAY** names) = 0;
    virtual HRESULT STDMETHODCALLTYPE PollForPotentialSupportedProperties(IUIAutomationElement* element,
                                                                          SAFEARRAY** ids, SAFEARRAY** names) = 0;
    virtual HRESULT STDMETHODCALLTYPE CheckNotSupported(VARIANT value, BOOL* not_supported) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReservedNotSupportedValue(IUnknown** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReservedMixedAttributeValue(IUnknown** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromIAccessible(void* accessible, int child_id,
                                                             IUIAutomationElement** element) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromIAccessibleBuildCache(void* accessible, int child_id,
                                                                       void* cache_request,
                                                                       IUIAutomationElement** element) = 0;
};

// The time-outs are in milliseconds: how long UI Automation waits for a provider to hand out an element
// (connection, 2 s by default) and to answer a request about one (transaction, 20 s by default).
struct IUIAutomation2 : IUIAutomation {
    virtual HRESULT STDMETHODCALLTYPE get_AutoSetFocus(BOOL* auto_set_focus) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoSetFocus(BOOL auto_set_focus) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ConnectionTimeout(DWORD* timeout) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD timeout) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TransactionTimeout(DWORD* timeout) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD timeout) = 0;
};

} // namespace vexilo::uia
