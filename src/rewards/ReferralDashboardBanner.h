#pragma once
// The partner's referral dashboard: the code, the number of users who applied
// it and the earnings. The coins page's referral tab carries it as a panel and
// the home page opens it as a popup; both run the same component, which asks
// the backend at most once per 120 s of a run and otherwise shows the state.

#include <memory>
#include <optional>

#include "core/records/ReferralDashboardBannerData.h"
#include "net/NETREK.h"
#include "net/StringValidator.h"
#include "platform/engine/Component.h"

class Controller;
class Node;
struct Label;

class ReferralDashboardBanner final : public Component {
    QM_COMPONENT(ReferralDashboardBanner)

public:
    using Data = ReferralDashboardBannerData::Data;
    using Root = ReferralDashboardBannerData::Root;

    // Requests closer together than this, in seconds, show the state instead.
    static constexpr std::int32_t kFetchSpacing = 120;
    static constexpr const char* kLoading = "Loading...";

    // The popup the home page opens.
    static std::unique_ptr<Node> Template();
    // Gives a panel the dashboard's labels, its runner and this component.
    static void Build(Node& panel);

    void Awake() override;
    // The first frame the dashboard is shown.
    void Start() override;
    void Update() override;

    void Refresh();
    void RequestData();

    Label* textReferralCode = nullptr;
    Label* textReferredUsers = nullptr;
    Label* textReferralEarnings = nullptr;
    std::optional<StringValidator> SV;
    NETREK* netrek = nullptr;

private:
    void HandleResponse(const NETREK::Captured& got);

    Controller* controller_ = nullptr;  // lives for the whole run
};
