# Sourced by the benchmarks: mixed_lines N FILE writes N lines of mixed text to FILE (Latin,
# Chinese and full-width punctuation, of varying length, each ending in its number).
mixed_lines() {
  local mixed=(
    "Hello, 世界!"
    "字符图 character pictures"
    "你好，世界！（ABC）“引号”"
    "line of the log: 0xDEADBEEF"
    "中文字符图生成器 Ruvo工作室"
    "The quick brown fox 跳过 the lazy dog"
    "第二行"
    "a"
  )
  local i
  for ((i = 0; i < $1; ++i)); do echo "${mixed[i % ${#mixed[@]}]} $i"; done >"$2"
}
