#pragma once
// The name of a data member, taken from a member pointer at compile time, so that a declaration names an
// item once: item<&Window::ok_button>() is called "ok_button". GCC spells a member pointer template
// argument "&Class::member" in __PRETTY_FUNCTION__; the name is the part after the last "::".

#include <string_view>

namespace toolkit {

template <typename>
struct MemberPointerTraits;

template <typename C, typename T>
struct MemberPointerTraits<T C::*> {
    using Record = C;
    using Type = T;
};

namespace detail {
template <auto Member>
constexpr std::string_view pretty_member()
{
    return __PRETTY_FUNCTION__;
}
} // namespace detail

template <auto Member>
constexpr std::string_view member_name()
{
    constexpr std::string_view pretty = detail::pretty_member<Member>();
    constexpr std::size_t argument = pretty.find("Member = ");
    static_assert(argument != std::string_view::npos, "unexpected spelling of the member pointer");
    constexpr std::size_t end = pretty.find_first_of(";]", argument);
    constexpr std::string_view spelled = pretty.substr(0, end);
    constexpr std::string_view name = spelled.substr(spelled.rfind("::") + 2);
    static_assert(!name.empty() && name.find_first_of(" &()<>") == std::string_view::npos,
                  "unexpected spelling of the member pointer");
    return name;
}

// A member pointer with its name, for tables whose rows name the members they configure:
//     { .toggle = named<&Window::enable_overlay_toggle>, .label = "Enable overlay" }
template <typename C, typename T>
struct NamedMember {
    T C::*member = nullptr;
    std::string_view name;
    T& of(C& record) const { return record.*member; }
    const T& of(const C& record) const { return record.*member; }
};

template <auto Member>
inline constexpr NamedMember<typename MemberPointerTraits<decltype(Member)>::Record,
                             typename MemberPointerTraits<decltype(Member)>::Type>
    named { Member, member_name<Member>() };

} // namespace toolkit
