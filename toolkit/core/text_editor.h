#pragma once
// The text editor behind TextInput: byte offsets held to character boundaries, a password's offsets in
// its bullet text, the caret and the selection, and editing by key (typing, deleting, moving the caret,
// selecting, copying, cutting and pasting through the window's clipboard). The item's drawing, pointer
// and focus handling are the TextInput kind's (text_input_item.cpp). UI thread only.

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/core/input.h"
#include "toolkit/core/item.h"

namespace toolkit {

struct TextInput;

namespace text_editor {

// An offset into `s` clamped to it and moved back to the start of the character it falls in.
std::size_t clamp_offset(const std::string& s, int offset);

bool is_password(const TextInput& t);
// A text offset as an offset into the text as shown (the bullets of a password), and back.
std::size_t display_offset(const TextInput& t, std::size_t offset);
std::size_t text_offset_from_display(const TextInput& t, std::size_t display);

// Puts the caret at `cursor`; the anchor follows unless `keep_anchor` (which extends the selection).
void set_caret(TextInput& t, std::size_t cursor, bool keep_anchor);
// Replaces the selection (or inserts at the caret) and raises `edited` with the whole text.
void replace_selection(TextInput& t, std::string_view insert);
// A pressed key as the user's edit; ignored for keys the input does not handle (Tab, Escape, up, down).
KeyEventResult edit_by_key(TextInput& t, const KeyEvent& event, const ItemContext& ctx);

} // namespace text_editor

} // namespace toolkit
