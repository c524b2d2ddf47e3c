// Checking the outputs' targets before anything is written.
#include "output_targets.h"

#include <algorithm>
#include <cerrno>

#include "output_failure.h"
#include "utf8_path.h"

namespace qel {

namespace {

constexpr int kMostHops = 40;

// The hops of a chain of links, from the first link to the name the last one leads to.
struct LinkChain {
  std::vector<std::filesystem::path> links;
  std::filesystem::path end;
};

LinkChain ChainFrom(OutputFileSystem& fs, const HeldFolder& folder, const std::string& name,
                    const std::filesystem::path& shown) {
  LinkChain chain;
  FileStatus status;
  // The first hop through the held folder: a name that is no link is never looked up by path.
  // Hops are taken as the system takes them, from where the folder really is and never tidied
  // by spelling: "x/.." is not where the system goes when x is a link.
  std::filesystem::path path = PathOf(folder.RealPath()) / PathOf(name);
  if (fs.StatusIn(folder.Handle(), name, status) != 0 || status.kind != FileKind::kLink) {
    chain.end = path;
    return chain;
  }
  std::string target;
  if (const int error = fs.ReadLinkIn(folder.Handle(), name, target))
    throw OutputFailure(Utf8Of(shown), "cannot read the link", error);
  for (;;) {
    chain.links.push_back(path);
    const std::filesystem::path next = PathOf(target);
    path = next.is_absolute() ? next : FolderOf(path) / next;
    if (fs.LinkStatus(Utf8Of(path), status) != 0 || status.kind != FileKind::kLink) break;
    if (chain.links.size() == kMostHops)
      throw OutputFailure(Utf8Of(shown), "cannot follow the link", ELOOP);
    if (const int error = fs.ReadLink(Utf8Of(path), target))
      throw OutputFailure(Utf8Of(shown), "cannot read the link", error);
  }
  chain.end = path;
  return chain;
}

// Who may have made a link that a pass follows; see ResolveTargets.
void RequireTrusted(OutputFileSystem& fs, const LinkChain& chain,
                    const std::filesystem::path& shown) {
  const std::string user = fs.CurrentUser();
  const bool administrator = fs.RunsAsAdministrator();
  std::string endOwner;  // looked up once, only when it matters
  for (const std::filesystem::path& link : chain.links) {
    std::string owner, folderOwner;
    if (const int error = fs.OwnerOf(Utf8Of(link), false, owner))
      throw OutputFailure(Utf8Of(shown), "cannot read the link", error);
    if (owner == user) continue;
    bool trusted =
        fs.OwnerOf(Utf8Of(FolderOf(link)), true, folderOwner) == 0 && owner == folderOwner;
    if (trusted && administrator) {
      if (endOwner.empty() && fs.OwnerOf(Utf8Of(chain.end), true, endOwner) != 0 &&
          fs.OwnerOf(Utf8Of(FolderOf(chain.end)), true, endOwner) != 0)
        endOwner = "(unknown)";
      trusted = owner == endOwner;
    }
    if (!trusted)
      throw OutputFailure(
          Utf8Of(shown),
          "cannot replace the file: it is a link made by another user (uid " + owner + ")");
  }
}

}  // namespace

std::string AbsolutePath(const std::filesystem::path& path) {
  std::filesystem::path normal = std::filesystem::absolute(path).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return Utf8Of(normal);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

void CheckOutputFolder(OutputFileSystem& fs, const std::filesystem::path& folder) {
  HeldFolder(fs, folder).RequireWritable();
}

bool CheckOutputFolderLooks(OutputFileSystem& fs, const std::filesystem::path& folder) {
  return HeldFolder(fs, folder).RequireLooksWritable();
}

std::vector<const HeldFolder*> TargetFolders::InLockOrder() const {
  std::vector<const HeldFolder*> all{own.get()};
  for (const auto& folder : linked) all.push_back(folder.get());
  std::sort(all.begin(), all.end(), [](const HeldFolder* a, const HeldFolder* b) {
    return std::pair(a->Identity().device, a->Identity().inode) <
           std::pair(b->Identity().device, b->Identity().inode);
  });
  return all;
}

std::vector<OutputTarget> ResolveTargets(OutputFileSystem& fs,
                                         const std::vector<std::filesystem::path>& names,
                                         TargetFolders& folders) {
  std::vector<OutputTarget> targets;
  for (const std::filesystem::path& shown : names) {
    OutputTarget t;
    t.shownName = shown;
    t.output = Utf8Of(shown.filename());
    // "out/", "." and "..": a folder, never a file's name in one.
    if (t.output.empty() || t.output == "." || t.output == "..")
      throw OutputFailure(Utf8Of(shown), "cannot replace the file", EISDIR);
    const LinkChain chain = ChainFrom(fs, *folders.own, t.output, shown);
    RequireTrusted(fs, chain, shown);
    t.target = chain.end;
    t.name = Utf8Of(chain.end.filename());
    t.linked = !chain.links.empty();
    t.folder = folders.own.get();
    if (t.linked) {
      // A folder reached by several links is held once, and the output folder is never held
      // twice: one lock each.
      auto held = std::make_unique<HeldFolder>(fs, FolderOf(chain.end));
      if (held->IsFolder(folders.own->Identity())) {
        t.folder = folders.own.get();
      } else {
        const auto same =
            std::find_if(folders.linked.begin(), folders.linked.end(),
                         [&](const auto& other) { return held->IsFolder(other->Identity()); });
        t.folder = same != folders.linked.end()
                       ? same->get()
                       : folders.linked.emplace_back(std::move(held)).get();
      }
    }
    targets.push_back(std::move(t));
  }
  return targets;
}

void CheckTargets(OutputFileSystem& fs, std::vector<OutputTarget>& targets,
                  const std::string& inputPath) {
  FileStatus input;
  const bool inputKnown = !inputPath.empty() && fs.Status(inputPath, input) == 0;
  std::vector<FileStatus> existing;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    OutputTarget& t = targets[i];
    const std::string name = Utf8Of(t.shownName);
    t.mode = fs.NewFileMode();
    t.existed = false;
    FileStatus old;
    if (fs.StatusIn(t.folder->Handle(), t.name, old) == 0) {
      if (inputKnown && old.SameFile(input))
        throw OutputFailure(name, "is the input file itself; it is never written over");
      if (old.kind == FileKind::kFolder)
        throw OutputFailure(Utf8Of(t.shownName), "cannot replace the file", EISDIR);
      // A device or FIFO would be swapped for a plain file: /dev/null among them, for root. A
      // link here was made after the name was followed: it is not followed a second time.
      if (old.kind != FileKind::kRegular)
        throw OutputFailure(name, "cannot replace the file: it is not a regular file");
      // Windows will not replace a read-only file: refused before any file is swapped.
      if (old.readOnly) throw OutputFailure(name, "cannot be replaced: it is read-only");
      t.existed = true;
      t.mode = old.mode;
      t.owner = old.owner;
      t.group = old.group;
    }
    // Two names that lead to one file would leave only the second output in it.
    for (std::size_t j = 0; j < i; ++j) {
      const bool sameName = targets[j].folder == t.folder && targets[j].name == t.name;
      const bool sameFile = t.existed && targets[j].existed && existing[j].SameFile(old);
      if (sameName || sameFile)
        throw OutputFailure(name, "is the same file as " + ShownName(Utf8Of(targets[j].shownName)) +
                                      "; the two outputs must be two files");
    }
    existing.push_back(old);
  }
}

}  // namespace qel
