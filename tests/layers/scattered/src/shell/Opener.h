// The check's sample tree: a file that spells names whose home is elsewhere. Comments
// may name "Orvel Calculator" and "frmAbout".
#pragma once

inline const char* kTitle = "About Orvel Calculator";  // the product's name
inline const char* kForm = "frmAbout";                 // another class's form name
inline const char* kButton = "frmAbout.cmdOK";         // the same, with a control
inline const char* kPage = "https://orvelcalc.example.org/";
inline const char* kLog = "log.txt";           // a file name of the program folder
inline const char* kOtherLog = "exp_log.txt";  // another file's name, that ends alike
