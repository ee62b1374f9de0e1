#include "cli/job_plan.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "conversion/result_naming.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"
#include "platform/path_helpers.h"

namespace tessaline {
namespace {

// A file path's identity: its folder (the same for two spellings of one folder) and
// its name. The name points into the path, which outlives the key.
struct FileKey {
  std::size_t Folder;
  std::string_view Name;
  bool operator==(const FileKey&) const = default;
};

struct FileKeyHash {
  std::size_t operator()(const FileKey& key) const {
    return std::hash<std::string_view>{}(key.Name) ^ (key.Folder * 0x9E3779B97F4A7C15ULL);
  }
};

// Numbers folders by their device and inode (looked up once per folder spelling);
// a folder that can't be looked up goes by its absolute path.
class FileKeys {
 public:
  FileKey Key(std::string_view path) {
    const auto last = path.find_last_of(kNativeSeparators);
    const std::string_view folder = last == std::string_view::npos ? std::string_view(".")
                                                                   : path.substr(0, last + 1);
    std::string_view name = last == std::string_view::npos ? path : path.substr(last + 1);
    // Where case makes no difference, the name goes by its upper-cased form.
    if constexpr (kNamesIgnoreCase) name = *foldedNames_.insert(OrderKey(name)).first;
    // Inputs come in runs from one folder and their results go to one: most paths
    // need no lookup at all.
    for (const Recent& recent : recent_) {
      if (recent.Used && recent.Spelling == folder) return {recent.Folder, name};
    }
    auto [it, inserted] = spellings_.try_emplace(std::string(folder));
    if (inserted) it->second = Identify(it->first);
    Recent& replaced = recent_[next_];
    next_ = (next_ + 1) % recent_.size();
    replaced = {it->first, it->second, true};
    return {it->second, name};
  }

 private:
  std::size_t Identify(const std::string& folder) {
    std::string identity;
    if (const auto file = GetFileIdentity(folder)) {
      identity = std::to_string(file->Device) + ":" + std::to_string(file->Inode);
    } else {
      std::error_code ignored;
      identity = std::filesystem::absolute(folder, ignored).lexically_normal().string();
    }
    return identities_.try_emplace(std::move(identity), identities_.size()).first->second;
  }

  std::unordered_set<std::string> foldedNames_;  // nodes never move: names point into them
  std::unordered_map<std::string, std::size_t> spellings_;
  std::unordered_map<std::string, std::size_t> identities_;
  struct Recent {
    std::string_view Spelling;  // a key of spellings_, which never moves
    std::size_t Folder = 0;
    bool Used = false;
  };
  std::array<Recent, 2> recent_{};
  std::size_t next_ = 0;
};

// Union-find over job indices; the root of a set is its smallest index.
class JobSets {
 public:
  explicit JobSets(std::size_t count) : parent_(count) {
    std::iota(parent_.begin(), parent_.end(), std::size_t{0});
  }
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    if (b < a) std::swap(a, b);
    parent_[b] = a;
  }

 private:
  std::vector<std::size_t> parent_;
};

}  // namespace

JobPlan PlanToFiles(std::vector<std::string> inputs, const std::string& outputFolder) {
  JobPlan plan;
  plan.Jobs.reserve(inputs.size());
  for (std::string& input : inputs) {
    std::string result = outputFolder.empty() ? ResultPath(input, SaveMode::SaveBesideSource, "")
                                              : ResultPath(input, SaveMode::SaveToFolder, outputFolder);
    plan.Jobs.push_back({std::move(input), std::move(result)});
  }

  FileKeys keys;
  JobSets sets(plan.Jobs.size());
  // The job strings stay where they are from here on: the keys point into them.
  std::unordered_map<FileKey, std::size_t, FileKeyHash> firstToTouch;
  firstToTouch.reserve(plan.Jobs.size() * 2);
  for (std::size_t i = 0; i < plan.Jobs.size(); ++i) {
    for (const std::string* path : {&plan.Jobs[i].Input, &plan.Jobs[i].Result}) {
      auto [it, inserted] = firstToTouch.try_emplace(keys.Key(*path), i);
      if (!inserted) sets.Join(it->second, i);
    }
  }

  std::vector<std::size_t> chainOfRoot(plan.Jobs.size(), SIZE_MAX);
  for (std::size_t i = 0; i < plan.Jobs.size(); ++i) {
    const std::size_t root = sets.Find(i);
    if (chainOfRoot[root] == SIZE_MAX) {
      chainOfRoot[root] = plan.Chains.size();
      plan.Chains.emplace_back();
    }
    plan.Chains[chainOfRoot[root]].push_back(i);
  }
  return plan;
}

JobPlan PlanToStdout(std::vector<std::string> inputs) {
  JobPlan plan;
  plan.Jobs.reserve(inputs.size());
  plan.Chains.reserve(inputs.size());
  for (std::string& input : inputs) {
    plan.Chains.push_back({plan.Jobs.size()});
    plan.Jobs.push_back({std::move(input), {}});
  }
  return plan;
}

}  // namespace tessaline
