#pragma once

// The question box's control ids (CMessageBoxDLg and the boxes built on it),
// kept as its widgets' object names.
namespace MessageBoxIds {

constexpr int kText = 1097;
// The right-hand button: the first label, answers 1.
constexpr int kConfirm = 1207;
// The left-hand button: the second label, answers 2.
constexpr int kDecline = 1208;

} // namespace MessageBoxIds
