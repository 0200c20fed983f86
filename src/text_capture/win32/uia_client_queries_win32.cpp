#include "src/text_capture/win32/uia_client_queries.h"

#include <utility>

namespace vexilo {
namespace {

class UiaClientQueries final : public UiaQueries {
public:
    explicit UiaClientQueries(UiaCaptureClient client) : m_client(std::move(client)) {}

    Result<std::optional<CapturedText>> focus_text(CapturePoint point) override { return m_client.focus_text(point); }
    Result<std::optional<CapturedText>> selection_at_point(std::int32_t x, std::int32_t y) override
    {
        return m_client.selection_at_point(x, y);
    }
    Result<std::optional<CapturedText>> hover_text(std::int32_t x, std::int32_t y) override
    {
        return m_client.hover_text(x, y);
    }
    Result<bool> focus_accepts_typing() override { return m_client.focus_accepts_typing(); }
    std::optional<bool> is_scroll_control_at(std::int32_t x, std::int32_t y) override
    {
        return m_client.is_scroll_control_at(x, y);
    }
    Result<std::optional<UiaCaretAnchor>> caret_anchor() override { return m_client.caret_anchor(); }
    std::optional<bool> focus_is_terminal() override { return m_client.focus_is_terminal(); }

private:
    UiaCaptureClient m_client;
};

} // namespace

std::unique_ptr<UiaQueries> uia_client_queries(UiaCaptureClient client)
{
    return std::make_unique<UiaClientQueries>(std::move(client));
}

Result<std::unique_ptr<UiaQueries>> make_uia_client_queries()
{
    Result<UiaCaptureClient> client = UiaCaptureClient::make();
    if (!client)
        return std::unexpected(std::move(client.error()));
    return uia_client_queries(std::move(*client));
}

} // namespace vexilo
