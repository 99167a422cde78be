// Answers to -help, --help and -version, given before anything else starts.
#pragma once

// Prints the options and controls (-help, --help) or the version (-version) to standard output
// when some argument asks for it, ignoring case; returns 1 when it answered, 0 otherwise.
int AnswerHelpOrVersion(int argc, char** argv);
