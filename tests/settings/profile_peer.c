/* A Windows console program that runs profile-file requests through the
 * platform's own functions, so that the settings reader and writer can be
 * compared with them (cross-compiled with MinGW, run under wine).
 *
 *   profile_peer.exe REQUESTS RESULTS
 *
 * REQUESTS holds one request a line, UTF-8, fields separated by tabs:
 *   S file section key default   GetPrivateProfileString: the text read
 *   I file section key default   GetPrivateProfileInt: the number read
 *   W file section key value     WritePrivateProfileString: 1 or 0
 * In a field, \t \n \\ stand for a tab, a line break and a backslash, and a
 * field that is only \0 stands for no string (a null pointer: a null key
 * reads the key names, a null section the section names, each followed by
 * "|"; writing a null key erases the section). RESULTS gets one line per
 * request, escaped the same way. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

enum { kFields = 5, kText = 4096 };

static wchar_t* Widen(const char* text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
  wchar_t* wide = (wchar_t*)calloc((size_t)n + 1, sizeof(wchar_t));
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, n);
  return wide;
}

/* Undoes the escapes in place; 0 for the field that stands for no string. */
static char* Unescape(char* field) {
  char *in = field, *out = field;
  if (strcmp(field, "\\0") == 0) return NULL;
  while (*in) {
    if (in[0] == '\\' && in[1]) {
      *out++ = in[1] == 't' ? '\t' : in[1] == 'n' ? '\n' : in[1];
      in += 2;
    } else {
      *out++ = *in++;
    }
  }
  *out = 0;
  return field;
}

static void PutEscaped(FILE* out, const wchar_t* text, int length) {
  int i;
  for (i = 0; i < length; ++i) {
    char bytes[8];
    int n;
    if (text[i] == 0) {
      fputc('|', out);
      continue;
    }
    if (text[i] == '\t' || text[i] == '\n' || text[i] == '\\') {
      fputc('\\', out);
      fputc(text[i] == '\t' ? 't' : text[i] == '\n' ? 'n' : '\\', out);
      continue;
    }
    n = WideCharToMultiByte(CP_UTF8, 0, text + i, 1, bytes, sizeof bytes, NULL, NULL);
    fwrite(bytes, 1, (size_t)n, out);
  }
}

int main(int argc, char** argv) {
  static char line[kText];
  static wchar_t text[kText];
  FILE *in, *out;
  if (argc != 3) return 2;
  in = fopen(argv[1], "rb");
  out = fopen(argv[2], "wb");
  if (!in || !out) return 3;
  while (fgets(line, sizeof line, in)) {
    char* fields[kFields] = {0};
    wchar_t* wide[kFields] = {0};
    int count = 0, i;
    char* at = line;
    line[strcspn(line, "\r\n")] = 0;
    while (count < kFields) {
      char* tab = strchr(at, '\t');
      if (tab) *tab = 0;
      fields[count++] = at;
      if (!tab) break;
      at = tab + 1;
    }
    if (count != kFields) return 4;
    for (i = 1; i < kFields; ++i) {
      char* field = Unescape(fields[i]);
      wide[i] = field ? Widen(field) : NULL;
    }
    if (fields[0][0] == 'S') {
      DWORD n = GetPrivateProfileStringW(wide[2], wide[3], wide[4], text, kText, wide[1]);
      PutEscaped(out, text, (int)n);
    } else if (fields[0][0] == 'I') {
      UINT n = GetPrivateProfileIntW(wide[2], wide[3], _wtoi(wide[4]), wide[1]);
      fprintf(out, "%d", (int)n);
    } else if (fields[0][0] == 'W') {
      fprintf(out, "%d", WritePrivateProfileStringW(wide[2], wide[3], wide[4], wide[1]) ? 1 : 0);
    } else {
      return 5;
    }
    fputc('\n', out);
    for (i = 1; i < kFields; ++i) free(wide[i]);
  }
  fclose(in);
  return fclose(out) == 0 ? 0 : 6;
}
