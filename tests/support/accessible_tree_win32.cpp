#include "tests/support/accessible_tree_win32.h"

#include <oleauto.h>

#include <algorithm>
#include <thread>

// The flat client API as documented; mingw-w64 ships no usable declaration of it. The types carry names
// of their own so that no system header can clash with them.
namespace {

struct UiaNodeHandle;
using NodeHandle = UiaNodeHandle*;

enum FlatConditionType : int { flat_condition_true = 0 };
struct FlatCondition {
    FlatConditionType type;
};

enum FlatTreeScope : int { flat_scope_element = 1 };
enum FlatElementMode : int { flat_mode_full = 1 };

struct FlatCacheRequest {
    FlatCondition* view_condition;
    FlatTreeScope scope;
    int* properties;
    int property_count;
    int* patterns;
    int pattern_count;
    FlatElementMode element_mode;
};

struct FlatFindParams {
    int max_depth;
    BOOL find_first;
    BOOL exclude_root;
    FlatCondition* find_condition;
};

} // namespace

extern "C" {
HRESULT WINAPI UiaNodeFromHandle(HWND hwnd, NodeHandle* node);
BOOL WINAPI UiaNodeRelease(NodeHandle node);
HRESULT WINAPI UiaFind(NodeHandle node, FlatFindParams* params, FlatCacheRequest* request, SAFEARRAY** requested_data,
                       SAFEARRAY** offsets, SAFEARRAY** tree_structures);
}

namespace vexilo::testing {
namespace {

constexpr int name_property = 30005;
constexpr int value_property = 30045;

std::wstring text_of(SAFEARRAY* data, LONG element, LONG column)
{
    LONG at[2] = { element, column };
    VARIANT value;
    VariantInit(&value);
    std::wstring text;
    if (SUCCEEDED(SafeArrayGetElement(data, at, &value)) && value.vt == VT_BSTR && value.bstrVal)
        text.assign(value.bstrVal, SysStringLen(value.bstrVal));
    VariantClear(&value);
    return text;
}

std::optional<std::vector<AccessibleElement>> query(HWND window)
{
    NodeHandle root = nullptr;
    if (FAILED(UiaNodeFromHandle(window, &root)) || !root)
        return std::nullopt;
    FlatCondition every { flat_condition_true };
    int properties[] = { name_property, value_property };
    FlatCacheRequest request { &every, flat_scope_element, properties, 2, nullptr, 0, flat_mode_full };
    FlatFindParams params { -1, FALSE, FALSE, &every };
    SAFEARRAY* data = nullptr;
    SAFEARRAY* offsets = nullptr;
    SAFEARRAY* structures = nullptr;
    const HRESULT found = UiaFind(root, &params, &request, &data, &offsets, &structures);
    UiaNodeRelease(root);
    std::optional<std::vector<AccessibleElement>> elements;
    if (SUCCEEDED(found) && data && SafeArrayGetDim(data) == 2) {
        LONG first = 0, last = -1;
        SafeArrayGetLBound(data, 1, &first);
        SafeArrayGetUBound(data, 1, &last);
        elements.emplace();
        for (LONG i = first; i <= last; ++i)
            elements->push_back({ text_of(data, i, 1), text_of(data, i, 2) });
    }
    for (SAFEARRAY* array : { data, offsets, structures })
        if (array)
            SafeArrayDestroy(array);
    return elements;
}

} // namespace

std::optional<std::vector<AccessibleElement>> accessible_elements(HWND window)
{
    std::optional<std::vector<AccessibleElement>> elements;
    std::thread client([&] {
        const HRESULT apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        elements = query(window);
        if (SUCCEEDED(apartment))
            CoUninitialize();
    });
    client.join();
    return elements;
}

bool has_accessible_name(HWND window, const std::wstring& name)
{
    const std::optional<std::vector<AccessibleElement>> elements = accessible_elements(window);
    return elements && std::ranges::any_of(*elements, [&](const AccessibleElement& e) { return e.name == name; });
}

} // namespace vexilo::testing
