/*
 * Pins how dates, clock times and dice are recognised in a line, and what the same characters
 * become when they do not fit. Each case pairs a line with its described tokens, so kind, payload,
 * text and span are checked together through expect_lines. In these cases a near miss is not an
 * error: it falls apart into numbers, operators, punctuation and words.
 */
#include <gtest/gtest.h>

#include "line_tokens.h"

namespace kiv {
namespace {

using testing::expect_lines;

// The day is checked against the month and the leap year: 2024 has a 29 February and 2023 has not,
// so the second reads as 2023 minus 2 minus 29. Month 13 falls apart the same way.
TEST(DateLiterals, OnlyRealCalendarDatesAreDates) {
  expect_lines({
      {"2024-02-29", "Date(2024-02-29) '2024-02-29' 0-10"},
      {"1970-01-01)", "Date(1970-01-01) '1970-01-01' 0-10 | Punctuation()) ')' 10-11"},
      {"2023-02-29",
       "Number(2023) '2023' 0-4 | Operator(-) '-' 4-5 | Number(2) '02' 5-7 | Operator(-) '-' 7-8 | "
       "Number(29) '29' 8-10"},
      {"2024-13-01",
       "Number(2024) '2024' 0-4 | Operator(-) '-' 4-5 | Number(13) '13' 5-7 | Operator(-) '-' 7-8 | "
       "Number(1) '01' 8-10"},
  });
}

// A digit counts as a word character too. In "2024-01-150" the last number is read whole as 150,
// not as a date followed by 0.
TEST(DateLiterals, AWordCharacterRightAfterMakesNoDate) {
  expect_lines({
      {"2024-01-15x",
       "Number(2024) '2024' 0-4 | Operator(-) '-' 4-5 | Number(1) '01' 5-7 | Operator(-) '-' 7-8 | "
       "Number(15) '15' 8-10 | Identifier(x) 'x' 10-11"},
      {"2024-01-150",
       "Number(2024) '2024' 0-4 | Operator(-) '-' 4-5 | Number(1) '01' 5-7 | Operator(-) '-' 7-8 | "
       "Number(150) '150' 8-11"},
  });
}

// "2024-03-15T10:00": the "T" of an ISO date-time belongs to the date, and the clock time follows.
TEST(DateLiterals, AnIsoDateTimeIsADateAndAClockTime) {
  // The "T" has no token of its own; it lengthens the date's text and span to 0-11. A zone offset
  // is not applied to the time: "+02:00" reads as an operator and a second clock time.
  expect_lines({
      {"2024-03-15T10:00", "Date(2024-03-15) '2024-03-15T' 0-11 | Time(10:00:00) '10:00' 11-16"},
      {"2024-03-15T10:00:30Z",
       "Date(2024-03-15) '2024-03-15T' 0-11 | Time(10:00:30) '10:00:30' 11-19 | Identifier(Z) 'Z' 19-20"},
      {"2024-03-15T10:00+02:00",
       "Date(2024-03-15) '2024-03-15T' 0-11 | Time(10:00:00) '10:00' 11-16 | Operator(+) '+' 16-17 | "
       "Time(02:00:00) '02:00' 17-22"},
      // Without a clock time after it the "T" is a letter, and there is no date.
      {"2024-03-15Tx",
       "Number(2024) '2024' 0-4 | Operator(-) '-' 4-5 | Number(3) '03' 5-7 | Operator(-) '-' 7-8 | "
       "Number(15) '15' 8-10 | Identifier(Tx) 'Tx' 10-12"},
  });
}

// A one-digit hour is enough, and missing seconds count as 0. A colon with nothing after it stays
// outside the time as punctuation.
TEST(ClockTimes, HoursAndTwoDigitMinutesWithOptionalSeconds) {
  expect_lines({
      {"9:05", "Time(09:05:00) '9:05' 0-4"},
      {"23:59:59", "Time(23:59:59) '23:59:59' 0-8"},
      {"00:00", "Time(00:00:00) '00:00' 0-5"},
      {"9:05:", "Time(09:05:00) '9:05' 0-4 | Punctuation(:) ':' 4-5"},
  });
}

// The hour runs from 0 to 23 and the minutes are exactly two digits up to 59. "9:055" fails on its
// third minute digit, so 055 becomes the number 55.
TEST(ClockTimes, OutOfRangeOrMisshapenTimesAreNumbers) {
  expect_lines({
      {"24:00", "Number(24) '24' 0-2 | Punctuation(:) ':' 2-3 | Number(0) '00' 3-5"},
      {"7:5", "Number(7) '7' 0-1 | Punctuation(:) ':' 1-2 | Number(5) '5' 2-3"},
      {"123:45", "Number(123) '123' 0-3 | Punctuation(:) ':' 3-4 | Number(45) '45' 4-6"},
      {"9:60", "Number(9) '9' 0-1 | Punctuation(:) ':' 1-2 | Number(60) '60' 2-4"},
      {"9:055", "Number(9) '9' 0-1 | Punctuation(:) ':' 1-2 | Number(55) '055' 2-5"},
  });
}

// Bad seconds do not undo the time before them: "9:05:60" keeps 9:05 and leaves ":" and 60 as
// separate tokens.
TEST(ClockTimes, SecondsThatAreNotTwoDigitsUpTo59StayOutsideTheTime) {
  expect_lines({
      {"9:05:7", "Time(09:05:00) '9:05' 0-4 | Punctuation(:) ':' 4-5 | Number(7) '7' 5-6"},
      {"9:05:123", "Time(09:05:00) '9:05' 0-4 | Punctuation(:) ':' 4-5 | Number(123) '123' 5-8"},
      {"9:05:60", "Time(09:05:00) '9:05' 0-4 | Punctuation(:) ':' 4-5 | Number(60) '60' 5-7"},
  });
}

// The payload is in 24 hours: 3 pm gives 15, 12 am gives 0 and 12 pm stays 12. The text gets a
// blank before the word even where the source has none, so "3pm" reads '3 pm' while its span stays
// 0-3. The number's value decides, not its spelling, which is why "3.0pm" joins.
TEST(ClockTimes, AmAndPmJoinTheNumberOrTimeBefore) {
  expect_lines({
      {"3pm", "Time(15:00:00) '3 pm' 0-3"},
      {"3 PM", "Time(15:00:00) '3 PM' 0-4"},
      {"12am", "Time(00:00:00) '12 am' 0-4"},
      {"12 pm", "Time(12:00:00) '12 pm' 0-5"},
      {"1 Am", "Time(01:00:00) '1 Am' 0-4"},
      {"12:30 pm", "Time(12:30:00) '12:30 pm' 0-8"},
      {"9:30pm", "Time(21:30:00) '9:30 pm' 0-6"},
      {"11:15:30 am", "Time(11:15:30) '11:15:30 am' 0-11"},
      {"3.0pm", "Time(15:00:00) '3.0 pm' 0-5"},
  });
}

// The hour before must be whole and from 1 to 12; 0, 13, 2.5 and 15:00 all leave the word as an
// identifier.
TEST(ClockTimes, AmAndPmStayWordsWhereNoTwelveHourTimeCameBefore) {
  expect_lines({
      {"13 pm", "Number(13) '13' 0-2 | Identifier(pm) 'pm' 3-5"},
      {"2.5 pm", "Number(2.5) '2.5' 0-3 | Identifier(pm) 'pm' 4-6"},
      {"0 am", "Number(0) '0' 0-1 | Identifier(am) 'am' 2-4"},
      {"15:00 pm", "Time(15:00:00) '15:00' 0-5 | Identifier(pm) 'pm' 6-8"},
      {"pm", "Identifier(pm) 'pm' 0-2"},
      {"3 pmx", "Number(3) '3' 0-1 | Identifier(pmx) 'pmx' 2-5"},
      // A joined time is not joined a second time.
      {"1 am am", "Time(01:00:00) '1 am' 0-4 | Identifier(am) 'am' 5-7"},
  });
}

// The letter may have either case, "%" stands for 100 sides, and a count of 0 is accepted.
TEST(DiceLiterals, CountLetterDAndSides) {
  expect_lines({
      {"2d6", "Dice(2d6) '2d6' 0-3"},
      {"d20", "Dice(d20) 'd20' 0-3"},
      {"D%", "Dice(d100) 'D%' 0-2"},
      {"3d%", "Dice(3d100) '3d%' 0-3"},
      {"0d6", "Dice(0d6) '0d6' 0-3"},
      {"2D6", "Dice(2d6) '2D6' 0-3"},
      {"4d6+1", "Dice(4d6) '4d6' 0-3 | Operator(+) '+' 3-4 | Number(1) '1' 4-5"},
      {"roll 1d20", "Keyword(Roll) 'roll' 0-4 | Dice(1d20) '1d20' 5-9"},
  });
}

// Sides must be at least 1, though the count may be 0. 4294967296 is 2^32, one more than 32
// unsigned bits hold, so that word stays an identifier. A count that is too large stays a number,
// and the "d6" after it becomes dice without a count.
TEST(DiceLiterals, NoDiceWhenAWordGoesOnOrTheNumbersDoNotFit) {
  expect_lines({
      {"2d6x", "Number(2) '2' 0-1 | Identifier(d6x) 'd6x' 1-4"},
      {"d6kh3", "Identifier(d6kh3) 'd6kh3' 0-5"},
      {"d0", "Identifier(d0) 'd0' 0-2"},
      {"2d", "Number(2) '2' 0-1 | Unit(d) 'd' 1-2"},
      {"d", "Unit(d) 'd' 0-1"},
      {"d%x", "Unit(d) 'd' 0-1 | Operator(%) '%' 1-2 | Identifier(x) 'x' 2-3"},
      {"d4294967296", "Identifier(d4294967296) 'd4294967296' 0-11"},
      {"5000000000d6", "Number(5000000000) '5000000000' 0-10 | Dice(d6) 'd6' 10-12"},
  });
}

}  // namespace
}  // namespace kiv
