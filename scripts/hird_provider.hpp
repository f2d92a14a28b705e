#pragma once
// HirdProvider: the warband service as the run sees it. The run pays the
// shards of every finished run into the player's warband.
namespace mirk {

class HirdProvider {
public:
    virtual ~HirdProvider() = default;
    /// Adds a run's shards to the warband's weekly goal (nothing without a warband or for n <= 0).
    virtual void contribute(int shards) = 0;
};

}  // namespace mirk
