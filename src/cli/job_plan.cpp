#include "cli/job_plan.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <numeric>
#include <unordered_map>

#include "conversion/result_naming.h"
#include "platform/path_helpers.h"

namespace tessaline {
namespace {

// A key that is the same for two spellings of one file path: the device and inode
// of its folder (looked up once per folder spelling) and its name.
class FileKeys {
 public:
  std::string Key(const std::string& path) {
    std::string folder = FolderPart(path);
    if (folder.empty()) folder = ".";
    auto [it, inserted] = folders_.try_emplace(folder);
    if (inserted) {
      struct stat info {};
      if (::stat(folder.c_str(), &info) == 0) {
        it->second = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + "/";
      } else {
        std::error_code ignored;
        it->second =
            std::filesystem::absolute(folder, ignored).lexically_normal().string() + "/";
      }
    }
    return it->second + FileNamePart(path);
  }

 private:
  std::unordered_map<std::string, std::string> folders_;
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
  plan.jobs.reserve(inputs.size());
  for (std::string& input : inputs) {
    std::string result =
        outputFolder.empty() ? ResultPath(input, SaveMode::SaveBesideSource, "")
                             : ResultPath(input, SaveMode::SaveToFolder, outputFolder);
    plan.jobs.push_back({std::move(input), std::move(result)});
  }

  FileKeys keys;
  JobSets sets(plan.jobs.size());
  std::unordered_map<std::string, std::size_t> firstToTouch;
  firstToTouch.reserve(plan.jobs.size() * 2);
  for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
    for (const std::string* path : {&plan.jobs[i].input, &plan.jobs[i].result}) {
      auto [it, inserted] = firstToTouch.try_emplace(keys.Key(*path), i);
      if (!inserted) sets.Join(it->second, i);
    }
  }

  std::vector<std::size_t> chainOfRoot(plan.jobs.size(), SIZE_MAX);
  for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
    const std::size_t root = sets.Find(i);
    if (chainOfRoot[root] == SIZE_MAX) {
      chainOfRoot[root] = plan.chains.size();
      plan.chains.emplace_back();
    }
    plan.chains[chainOfRoot[root]].push_back(i);
  }
  return plan;
}

JobPlan PlanToStdout(std::vector<std::string> inputs) {
  JobPlan plan;
  plan.jobs.reserve(inputs.size());
  plan.chains.reserve(inputs.size());
  for (std::string& input : inputs) {
    plan.chains.push_back({plan.jobs.size()});
    plan.jobs.push_back({std::move(input), {}});
  }
  return plan;
}

}  // namespace tessaline
