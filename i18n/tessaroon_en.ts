<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>tess::AboutBox</name>
    <message>
        <source>アプリケーション タイトル</source>
        <translation>Application Title</translation>
    </message>
    <message>
        <source>バージョン</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>%1のﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About %1</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ %1.%2.%3</source>
        <translation>Version %1.%2.%3</translation>
    </message>
</context>
<context>
    <name>tess::Accessibility</name>
    <message>
        <source>ニューゲーム</source>
        <translation>New game</translation>
    </message>
    <message>
        <source>ロード</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>CGモード</source>
        <translation>CG gallery</translation>
    </message>
    <message>
        <source>シーン回想</source>
        <translation>Scene replay</translation>
    </message>
    <message>
        <source>音楽鑑賞</source>
        <translation>Music room</translation>
    </message>
    <message>
        <source>ムービー鑑賞</source>
        <translation>Movie room</translation>
    </message>
    <message>
        <source>おわり</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>次へ</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>次のページ</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>前のページ</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>選択肢１</source>
        <translation>Choice 1</translation>
    </message>
    <message>
        <source>選択肢２</source>
        <translation>Choice 2</translation>
    </message>
    <message>
        <source>画面</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>本文</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>ページ</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>「%1」</source>
        <comment>a choice&apos;s caption</comment>
        <translation>“%1” </translation>
    </message>
    <message>
        <source>選択肢: </source>
        <translation>Choices: </translation>
    </message>
</context>
<context>
    <name>tess::FolderChoice</name>
    <message>
        <source>「%1」にはゲームのファイル（datafile）がありません。
ゲームのファイルがあるフォルダを選んでください。</source>
        <translation>“%1” does not hold the game’s files (datafile).
Please choose the folder that holds the game’s files.</translation>
    </message>
    <message>
        <source>選んだフォルダと同じように読める名前のフォルダがほかにもあるため、どれを選んだのか分かりません。
フォルダの名前を変えてから、もう一度選んでください。</source>
        <translation>Other folders have names that read the same as the one you chose, so it is not clear which one you meant.
Please rename the folder, then choose it again.</translation>
    </message>
    <message>
        <source>ゲームのフォルダを選んでください（datafile のあるフォルダ）</source>
        <translation>Choose the game’s folder (the folder with datafile)</translation>
    </message>
    <message>
        <source>前回のゲームフォルダ「%1」にゲームのファイルが見つかりません。
ゲームのファイルがあるフォルダを選んでください。</source>
        <translation>The game’s files are no longer in the game folder used last time, “%1”.
Please choose the folder that holds the game’s files.</translation>
    </message>
</context>
<context>
    <name>tess::MainForm</name>
    <message>
        <source>はじめから</source>
        <translation>New Game</translation>
    </message>
    <message>
        <source>つづきから</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>おわり</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>システム</source>
        <translation>System</translation>
    </message>
    <message>
        <source>ニューゲーム</source>
        <translation>New Game</translation>
    </message>
    <message>
        <source>セーブ</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>ロード</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>あり</source>
        <translation>On</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>効果音</source>
        <translation>Sound effects</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>%1 が見つかりません。</source>
        <translation>%1 was not found.</translation>
    </message>
    <message>
        <source>%1 を読み込めません。</source>
        <translation>%1 cannot be read.</translation>
    </message>
    <message>
        <source>%1 の1行目に1から10までの件数がありません。</source>
        <translation>The first line of %1 does not give a count from 1 to 10.</translation>
    </message>
    <message>
        <source>%1 に題名がありません。</source>
        <translation>%1 holds no titles.</translation>
    </message>
    <message>
        <source>セーブ%1に保存できませんでした。
%2 に書き込めません。</source>
        <translation>Could not save to slot %1.
%2 cannot be written.</translation>
    </message>
    <message>
        <source>セーブ%1に保存しました</source>
        <translation>Saved to slot %1</translation>
    </message>
    <message>
        <source>セーブ%1にはデータがありません。</source>
        <translation>Slot %1 holds no save.</translation>
    </message>
    <message>
        <source>ファイルエラー</source>
        <translation>File error</translation>
    </message>
    <message>
        <source>設定を保存できませんでした。
state.dat に書き込めません。</source>
        <translation>Could not save the settings.
state.dat cannot be written.</translation>
    </message>
    <message>
        <source>セーブ%1</source>
        <comment>a save slot; %1 is its number</comment>
        <translation>Save %1</translation>
    </message>
    <message>
        <source>ロード%1</source>
        <comment>a save slot; %1 is its number</comment>
        <translation>Load %1</translation>
    </message>
    <message>
        <source>１２３４５６</source>
        <comment>the save slots&apos; numbers, 1 to 6, as the menus show them</comment>
        <translation>123456</translation>
    </message>
</context>
<context>
    <name>tess::ScenarioError</name>
    <message>
        <source>ファイルが見つかりません。
%1</source>
        <translation>File not found.
%1</translation>
    </message>
    <message>
        <source>ファイルを読み込めません。
%1</source>
        <translation>The file cannot be read.
%1</translation>
    </message>
    <message>
        <source>ファイルに書き込めません。
%1</source>
        <translation>The file cannot be written.
%1</translation>
    </message>
    <message>
        <source>ファイルにこれ以上データがありません。
%1</source>
        <translation>Input past end of file.
%1</translation>
    </message>
    <message>
        <source>インデックスが有効範囲にありません。
%1</source>
        <translation>Subscript out of range.
%1</translation>
    </message>
    <message>
        <source>型が一致しません。
%1</source>
        <translation>Type mismatch.
%1</translation>
    </message>
    <message>
        <source>オーバーフローしました。
%1</source>
        <translation>Overflow.
%1</translation>
    </message>
</context>
<context>
    <name>tess::Screenshots</name>
    <message>
        <source>スクリーンショット</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>スクリーンショットを保存できませんでした。
%1 に書き込めません。</source>
        <translation>Could not save the screenshot.
%1 cannot be written.</translation>
    </message>
    <message>
        <source>スクリーンショットを保存しました: </source>
        <translation>Screenshot saved: </translation>
    </message>
</context>
<context>
    <name>tess::SettingsWindow</name>
    <message>
        <source>環境設定</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>%1倍</source>
        <translation>%1×</translation>
    </message>
    <message>
        <source>くっきり</source>
        <translation>Sharp</translation>
    </message>
    <message>
        <source>なめらか</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>整数倍のみ</source>
        <translation>Whole multiples only</translation>
    </message>
    <message>
        <source>フルスクリーン</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>ウィンドウの大きさを自由に変える</source>
        <translation>Resize the window freely</translation>
    </message>
    <message>
        <source>ウィンドウの大きさ:</source>
        <translation>Window size:</translation>
    </message>
    <message>
        <source>画面に合わせる:</source>
        <translation>Fit to the screen:</translation>
    </message>
    <message>
        <source>既読のみ</source>
        <translation>Read text only</translation>
    </message>
    <message>
        <source>未読も</source>
        <translation>Unread text too</translation>
    </message>
    <message>
        <source>スキップ (Ctrl):</source>
        <translation>Skip (Ctrl):</translation>
    </message>
    <message>
        <source> ミリ秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>オートの待ち時間 (A):</source>
        <translation>Auto-advance wait (A):</translation>
    </message>
    <message>
        <source>1文字ごとに:</source>
        <translation>Per character:</translation>
    </message>
    <message>
        <source>本文をクリップボードに送る (C)</source>
        <translation>Send the text to the clipboard (C)</translation>
    </message>
    <message>
        <source>本文を読み上げる (V)</source>
        <translation>Read the text aloud (V)</translation>
    </message>
    <message>
        <source>セーブしたことを知らせる</source>
        <translation>Tell me when a save is made</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>環境設定…</source>
        <translation>Preferences…</translation>
    </message>
    <message>
        <source>訳文の下に原文も表示する</source>
        <translation>Show the original under the translation</translation>
    </message>
    <message>
        <source>クリップボードと --print-text に原文と訳文を両方送る</source>
        <translation>Send both the original and the translation to the clipboard and --print-text</translation>
    </message>
    <message>
        <source>翻訳者向けの表示 (未訳の行に印、K で項目名)</source>
        <translation>Translator&apos;s view (untranslated lines marked, K names the entry)</translation>
    </message>
</context>
<context>
    <name>tess::Speech</name>
    <message>
        <source>%1 に接続できません</source>
        <translation>cannot connect to %1</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>%1 が日本語の読み上げを受け付けません</source>
        <translation>%1 does not accept Japanese text</translation>
    </message>
    <message>
        <source>%1 が応答しなくなりました</source>
        <translation>%1 stopped answering</translation>
    </message>
    <message>
        <source>%1 が %2 秒待っても応答しません</source>
        <translation>%1 has not answered in %2 seconds</translation>
    </message>
</context>
<context>
    <name>tess::Startup</name>
    <message>
        <source>サウンドとムービーは使えません: </source>
        <translation>Sound and movies are unavailable: </translation>
    </message>
</context>
<context>
    <name>tess::TextOut</name>
    <message>
        <source>CG %1（まだ見ていない）</source>
        <translation>CG %1 (not seen yet)</translation>
    </message>
    <message>
        <source>選択肢。</source>
        <translation>Choices. </translation>
    </message>
    <message>
        <source>。</source>
        <comment>between two choices read aloud</comment>
        <translation>. </translation>
    </message>
    <message>
        <source>読み上げは使えません: </source>
        <translation>Reading aloud is unavailable: </translation>
    </message>
    <message>
        <source>本文をクリップボードに送ります</source>
        <translation>Sending the text to the clipboard</translation>
    </message>
    <message>
        <source>本文をクリップボードに送りません</source>
        <translation>No longer sending the text to the clipboard</translation>
    </message>
    <message>
        <source>読み上げ: 切</source>
        <translation>Reading aloud: off</translation>
    </message>
    <message>
        <source>読み上げ: 入</source>
        <translation>Reading aloud: on</translation>
    </message>
</context>
<context>
    <name>tess::WindowScaling</name>
    <message>
        <source>画面に合わせる: なめらか</source>
        <translation>Fit to the screen: smooth</translation>
    </message>
    <message>
        <source>画面に合わせる: 整数倍のみ</source>
        <translation>Fit to the screen: whole multiples only</translation>
    </message>
    <message>
        <source>画面に合わせる: くっきり</source>
        <translation>Fit to the screen: sharp</translation>
    </message>
    <message>
        <source>フルスクリーンでは画面に合わせて表示しています</source>
        <translation>Full screen always fits the screen</translation>
    </message>
    <message>
        <source>%1倍より大きくはできません</source>
        <translation>The window cannot be larger than %1×</translation>
    </message>
    <message>
        <source>この画面では%1倍までです</source>
        <translation>This screen holds the window up to %1×</translation>
    </message>
    <message>
        <source>1倍より小さくはできません</source>
        <translation>The window cannot be smaller than 1×</translation>
    </message>
</context>
</TS>
