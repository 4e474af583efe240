#pragma once

#include <array>
#include <vector>

// The repeatability of a score: the half-width h of the range score +- h in
// which the score of a second capture of the same skin lands in at least 90 %
// of cases. It is judged from the capture itself, from scores of independent
// parts of one burst (pair averages, sub-burst means), never from a table of
// past visits, so it follows the skin, the light and the camera at hand.
//
// The samples are taken as independent draws of one distribution (camera
// noise is fresh in every frame). A second capture's score differs from the
// first by the difference of two draws; with the sample deviation s of n draws
// the 90 % range of that difference is Student's t (n - 1 degrees of freedom,
// 95 % one-sided) times s times the standard error of the difference. Scores
// are whole numbers, so the continuous half-width is turned into the smallest
// whole one whose coverage is 90 % on average over where the score falls
// between two whole numbers, and never below 1: a score may always turn over
// by one point.
//
// Threading: free functions on their arguments only; safe from any thread.

// A score without a measured repeatability (a single-frame capture, or an item
// the burst does not measure). Shown as "-".
constexpr int kNoSpread = -1;

// The smallest half-width ever given: whole scores turn over by one point.
constexpr int kMinSpread = 1;

// Student's t at 95 % one-sided (the two-sided 90 % quantile) for the given
// degrees of freedom (at least 1).
double studentT90(int degreesOfFreedom);

// The +- of the rounded mean of samples (the pores score, the mean of the pair
// scores): s * t * sqrt(2 / n). kNoSpread for fewer than two samples.
int spreadOfMean(const std::vector<int>& samples);

// The +- of one score when samples holds it and further scores of the same
// kind (the items scored on 16-frame means: the stored picture and the other
// 16-frame sub-bursts): s * t * sqrt(2), where s is the samples' deviation with
// the one-point rounding grain taken out (Sheppard). kNoSpread for fewer than
// two samples.
int spreadOfOneScore(const std::vector<int>& samples);

// The +- of the skin-colour score, the truncated mean of items 1-7, from the
// seven items' +- (item 1 at index 0): the parts vary independently, so the
// 90 % half-widths add in quadrature, divided by seven; truncation of the mean
// keeps whole steps of seven together, so the rounding up to a whole point is
// the only other cost. kNoSpread when any part has none.
int skinColourSpread(const std::array<int, 7>& partSpreads);
