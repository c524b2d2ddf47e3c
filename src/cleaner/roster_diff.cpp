// Comparing two rosters.
#include "roster_diff.h"

namespace qel {

namespace {

AccountFigures FiguresOf(const CCharacter& account) {
  return {account.CurPrestige(), account.LifePrestige(), account.Glicko(), account.ShipCnt()};
}

// Counted from old to new, so a loss is negative: prestige going from 100 to 70 gives -30.
AccountFigures Change(const AccountFigures& from, const AccountFigures& to) {
  return {to.curPrestige - from.curPrestige, to.lifePrestige - from.lifePrestige,
          to.glicko - from.glicko, to.shipCount - from.shipCount};
}

}  // namespace

// The first loop finds only the removed accounts; the second looks each new account up in the old
// roster to tell added from changed. Items are numbered from 1, so both loops run up to and
// including Count(). The counts are made whether or not listEach asks for the accounts.
RosterDiff DiffRosters(const PlayerCollection& old, const PlayerCollection& neu, bool listEach) {
  RosterDiff diff;
  for (std::int64_t i = 1; i <= old.Count(); ++i) {
    const CCharacter account = old.Item(i);
    if (neu.Find(account.AccountName())) continue;
    ++diff.removed;
    if (listEach)
      diff.accounts.push_back(
          {std::string(account.AccountName()), AccountChangeKind::kRemoved, FiguresOf(account)});
  }
  for (std::int64_t i = 1; i <= neu.Count(); ++i) {
    const CCharacter account = neu.Item(i);
    const std::optional<CCharacter> before = old.Find(account.AccountName());
    if (!before) {
      ++diff.added;
      if (listEach)
        diff.accounts.push_back(
            {std::string(account.AccountName()), AccountChangeKind::kAdded, FiguresOf(account)});
      continue;
    }
    ++diff.inBoth;
    const AccountFigures change = Change(FiguresOf(*before), FiguresOf(account));
    // An account with equal figures still counts in inBoth; leaving it out of the sum loses
    // nothing, as it would add zeros.
    if (change == AccountFigures{}) continue;
    ++diff.changed;
    // A net sum: one account up 50 and another down 50 give 0 here, while changed is 2.
    diff.changeInBoth = {diff.changeInBoth.curPrestige + change.curPrestige,
                         diff.changeInBoth.lifePrestige + change.lifePrestige,
                         diff.changeInBoth.glicko + change.glicko,
                         diff.changeInBoth.shipCount + change.shipCount};
    if (listEach)
      diff.accounts.push_back(
          {std::string(account.AccountName()), AccountChangeKind::kChanged, change});
  }
  return diff;
}

}  // namespace qel
