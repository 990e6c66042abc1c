<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ColorEntry</name>
    <message>
        <source>请输入正确的十进制数据（0～16777215）！</source>
        <translation>Please enter a decimal code from 0 to 16777215.</translation>
    </message>
    <message>
        <source>输入数据有误，请输入 000000～FFFFFF 的十六进制代码！</source>
        <translation>The input is not valid. Please enter a hex code from 000000 to FFFFFF.</translation>
    </message>
    <message>
        <source>此数据已超出十六进制颜色范围（000000～FFFFFF）！</source>
        <translation>This value is beyond the range of hexadecimal colours (000000 to FFFFFF).</translation>
    </message>
</context>
<context>
    <name>ColorRecords</name>
    <message>
        <source>文本文件(*.txt)|*.txt</source>
        <translation>Text files (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>%1 已经复制到剪贴板。</source>
        <translation>%1 has been copied to the clipboard.</translation>
    </message>
</context>
<context>
    <name>ColorWindow</name>
    <message>
        <source>网页数据</source>
        <translation>Web code</translation>
    </message>
    <message>
        <source>普通数据</source>
        <translation>Plain code</translation>
    </message>
    <message>
        <source>CSS rgb()（空格）</source>
        <translation>CSS rgb() (spaces)</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>    正文：AA %1  AAA %2    大字：AA %3  AAA %4</source>
        <translation>    Normal text: AA %1  AAA %2    Large text: AA %3  AAA %4</translation>
    </message>
    <message>
        <source>颜色信息</source>
        <translation>Colour Information</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>自定义格式</source>
        <translation>Custom format</translation>
    </message>
    <message>
        <source>颜色名称</source>
        <translation>Colour name</translation>
    </message>
    <message>
        <source>与白色对比</source>
        <translation>Contrast with white</translation>
    </message>
    <message>
        <source>与黑色对比</source>
        <translation>Contrast with black</translation>
    </message>
    <message>
        <source>正是 %1</source>
        <translation>Exactly %1</translation>
    </message>
    <message>
        <source>最接近 %1</source>
        <translation>Closest to %1</translation>
    </message>
    <message>
        <source>复制%1</source>
        <comment>the copy button of a form</comment>
        <translation>Copy %1</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>tintora：%1
请用 tintora --help 查看用法。
</source>
        <translation>tintora: %1
Try &apos;tintora --help&apos; for more information.
</translation>
    </message>
    <message>
        <source>选项“--format”缺少参数。</source>
        <translation>option &apos;--format&apos; requires an argument</translation>
    </message>
    <message>
        <source>未知的格式“%1”：可用 %2。</source>
        <translation>unknown format &apos;%1&apos;; the formats are %2</translation>
    </message>
    <message>
        <source>只能选择一种取色方式。</source>
        <translation>only one way of picking may be chosen</translation>
    </message>
    <message>
        <source>选项“%1”缺少参数。</source>
        <translation>option &apos;%1&apos; requires an argument</translation>
    </message>
    <message>
        <source>未知的选项“%1”。</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>多余的参数“%1”。</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>“--format”只能与“--pick”一起使用。</source>
        <translation>&apos;--format&apos; can only be used with &apos;--pick&apos;</translation>
    </message>
    <message>
        <source>“--pick”不能与其他取色方式一起使用。</source>
        <translation>&apos;--pick&apos; cannot be combined with another way of picking</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1（默认）</source>
        <translation>%1 (the default)</translation>
    </message>
    <message>
        <source>用法：tintora [选项]
精确、快速的桌面取色工具。Tintora 已在运行时，再次启动会显示它的主窗口。

  --from-screen    从屏幕取色
  --from-picture   从图片取色
  --pick           只打开屏幕取色器：F2 或回车取色，把颜色打印到标准输出后退出；
                   Esc 退出（退出码 1）。不显示主窗口，不改动 setting.ini
  --format 格式     --pick 打印的格式：%1
  -h, --help       显示本帮助并退出
  -v, --version    显示版本并退出
</source>
        <translation>Usage: tintora [OPTION]...
An exact, fast desktop colour picker. If Tintora is already running, starting it
again shows its main window.

  --from-screen    pick a colour from the screen
  --from-picture   pick a colour from a picture
  --pick           open the screen picker alone: F2 or Enter picks, prints the
                   colour on standard output and exits; Esc exits (exit status 1).
                   Shows no main window and leaves setting.ini untouched
  --format FORMAT  the form that --pick prints: %1
  -h, --help       display this help and exit
  -v, --version    display the version and exit
</translation>
    </message>
</context>
<context>
    <name>HelpCommands</name>
    <message>
        <source>Readme.txt</source>
        <extracomment>The help file&apos;s name in this language, beside Readme.txt.</extracomment>
        <translation>Readme.en.txt</translation>
    </message>
    <message>
        <source>new.txt</source>
        <extracomment>The update notes&apos; name in this language, beside new.txt.</extracomment>
        <translation>new.en.txt</translation>
    </message>
    <message>
        <source>版本号： %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>版权所有 © 2026 Tintora 开发者。本程序按原样提供，不附带任何担保。</source>
        <translation>Copyright © 2026 the Tintora developers. This program is provided as is, without any warranty.</translation>
    </message>
    <message>
        <source>找不到帮助文件 %1。已查找以下文件夹：
%2</source>
        <translation>The help file %1 was not found. These folders were searched:
%2</translation>
    </message>
    <message>
        <source>找不到更新说明 %1。已查找以下文件夹：
%2</source>
        <translation>The update notes %1 were not found. These folders were searched:
%2</translation>
    </message>
    <message>
        <source>找不到帮助文件 %1，其中“技术支持”一节说明如何获得帮助。已查找以下文件夹：
%2</source>
        <translation>The help file %1, whose section “Support” tells how to get help, was not found. These folders were searched:
%2</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>这不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>文件是只读的</source>
        <translation>the file is read-only</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>屏幕最上层</source>
        <translation>Always on &amp;Top</translation>
    </message>
    <message>
        <source>欢迎使用Tintora V%1，右键弹出菜单！</source>
        <translation>Welcome to Tintora V%1. Right-click for the menu.</translation>
    </message>
    <message>
        <source>当前桌面无法让窗口保持在屏幕最上层！</source>
        <translation>This desktop cannot keep the window above all others.</translation>
    </message>
    <message>
        <source>自定义复制格式</source>
        <translation>Custom Copy Format</translation>
    </message>
    <message>
        <source>{r} {g} {b}：十进制的红、绿、蓝；{rx} {gx} {bx} 或 {RX} {GX} {BX}：两位十六进制；{hex} 或 {HEX}：六位十六进制。</source>
        <translation>{r} {g} {b}: red, green and blue in decimal; {rx} {gx} {bx} or {RX} {GX} {BX}: two hexadecimal digits each; {hex} or {HEX}: six hexadecimal digits.</translation>
    </message>
    <message>
        <source>格式太长，无法保存！</source>
        <translation>The format is too long to be saved.</translation>
    </message>
    <message>
        <source>JPG图片|*.JPG|GIF图片|*.gif|所有图片|*.*|</source>
        <translation>JPEG pictures|*.JPG|GIF pictures|*.gif|All pictures|*.*|</translation>
    </message>
    <message>
        <source>图片取色</source>
        <translation>Pick from &amp;Picture</translation>
    </message>
    <message>
        <source>RGB调节</source>
        <translation>Adjust RGB</translation>
    </message>
    <message>
        <source>颜色演示</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>颜色处理</source>
        <translation>Colour Tools</translation>
    </message>
    <message>
        <source>十  进制颜色代码：</source>
        <translation>Decimal code:</translation>
    </message>
    <message>
        <source>转换(&amp;D)</source>
        <translation>&amp;Convert</translation>
    </message>
    <message>
        <source>十六进制颜色代码：</source>
        <translation>Hex code:</translation>
    </message>
    <message>
        <source>转换(&amp;H)</source>
        <translation>Con&amp;vert</translation>
    </message>
    <message>
        <source>反转效果</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source> 灰度值：</source>
        <translation> Grey:</translation>
    </message>
    <message>
        <source>网页安全色</source>
        <translation>Web-safe</translation>
    </message>
    <message>
        <source>编辑(&amp;A)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>网页数据(#)</source>
        <translation>&amp;Web Code (#)</translation>
    </message>
    <message>
        <source>普通数据</source>
        <translation>&amp;Plain Code</translation>
    </message>
    <message>
        <source>代码 0xRRGGBB</source>
        <translation>Code 0xRRGGBB</translation>
    </message>
    <message>
        <source>自定义格式</source>
        <translation>C&amp;ustom Format</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>C&amp;lear</translation>
    </message>
    <message>
        <source>功能(&amp;B)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>十  →十六进制</source>
        <translation>&amp;Decimal → Hex</translation>
    </message>
    <message>
        <source>十六→十进制</source>
        <translation>&amp;Hex → Decimal</translation>
    </message>
    <message>
        <source>随机取色</source>
        <translation>&amp;Random Colour</translation>
    </message>
    <message>
        <source>屏幕取色</source>
        <translation>Pick from &amp;Screen</translation>
    </message>
    <message>
        <source>颜色对话框</source>
        <translation>Colour Dia&amp;log</translation>
    </message>
    <message>
        <source>颜色信息</source>
        <translation>Colour &amp;Information</translation>
    </message>
    <message>
        <source>设置(&amp;C)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>自定义复制格式...</source>
        <translation>Custom Copy &amp;Format...</translation>
    </message>
    <message>
        <source>取色范围</source>
        <translation>Sample &amp;Size</translation>
    </message>
    <message>
        <source>单个像素</source>
        <translation>Single Pixel</translation>
    </message>
    <message>
        <source>3×3 平均</source>
        <translation>3×3 Average</translation>
    </message>
    <message>
        <source>5×5 平均</source>
        <translation>5×5 Average</translation>
    </message>
    <message>
        <source>9×9 平均</source>
        <translation>9×9 Average</translation>
    </message>
    <message>
        <source>帮助(&amp;D)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>帮助 </source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于 </source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>更新说明</source>
        <translation>Update &amp;Notes</translation>
    </message>
    <message>
        <source>技术支持</source>
        <translation>Technical Support</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>保存当前的数据</source>
        <translation>Save the current colour</translation>
    </message>
    <message>
        <source>复制颜色十六进制代码到剪贴板</source>
        <translation>Copy the colour&apos;s hex code to the clipboard</translation>
    </message>
    <message>
        <source>清除文本框中的数据</source>
        <translation>Clear the text boxes</translation>
    </message>
    <message>
        <source>十进制转换为十六进制</source>
        <translation>Convert decimal to hex</translation>
    </message>
    <message>
        <source>十六进制转换为十进制</source>
        <translation>Convert hex to decimal</translation>
    </message>
    <message>
        <source>从颜色对话框取色</source>
        <translation>Pick from the colour dialog</translation>
    </message>
    <message>
        <source>从图片中取色</source>
        <translation>Pick from a picture</translation>
    </message>
    <message>
        <source>从屏幕取色</source>
        <translation>Pick from the screen</translation>
    </message>
    <message>
        <source>随机产生一组RGB</source>
        <translation>Make a random RGB colour</translation>
    </message>
    <message>
        <source>帮助文件</source>
        <translation>Help file</translation>
    </message>
    <message>
        <source>更新内容</source>
        <translation>What&apos;s new</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About Tintora</translation>
    </message>
    <message>
        <source>图片取色</source>
        <comment>the open dialog&apos;s title</comment>
        <translation>Pick from Picture</translation>
    </message>
    <message>
        <source>屏幕取色用截图</source>
        <translation>Use Screenshots for Screen Picks</translation>
    </message>
    <message>
        <source>无相关项</source>
        <comment>a missing setting, in a field three characters wide</comment>
        <translation>None</translation>
    </message>
    <message>
        <source>剪贴板中没有颜色。请复制一个 CSS 颜色，如 #00C3EA、rgb(0, 195, 234) 或 teal。</source>
        <translation>The clipboard holds no colour. Copy a CSS colour, such as #00C3EA, rgb(0, 195, 234) or teal.</translation>
    </message>
    <message>
        <source>红色滑块</source>
        <translation>Red slider</translation>
    </message>
    <message>
        <source>绿色滑块</source>
        <translation>Green slider</translation>
    </message>
    <message>
        <source>蓝色滑块</source>
        <translation>Blue slider</translation>
    </message>
    <message>
        <source>红色</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>十进制颜色代码</source>
        <translation>Decimal code</translation>
    </message>
    <message>
        <source>十六进制颜色代码</source>
        <translation>Hex code</translation>
    </message>
    <message>
        <source>转换十进制代码</source>
        <translation>Convert decimal code</translation>
    </message>
    <message>
        <source>转换十六进制代码</source>
        <translation>Convert hex code</translation>
    </message>
    <message>
        <source>粘贴颜色</source>
        <translation>&amp;Paste Colour</translation>
    </message>
</context>
<context>
    <name>PickerText</name>
    <message>
        <source>文本文件</source>
        <translation>Text files</translation>
    </message>
    <message>
        <source>GIMP 调色板</source>
        <translation>GIMP palettes</translation>
    </message>
    <message>
        <source>CSS 自定义属性</source>
        <translation>CSS custom properties</translation>
    </message>
    <message>
        <source>无法读取屏幕颜色：找不到桌面门户（xdg-desktop-portal）！</source>
        <translation>Cannot read the screen&apos;s colours: the desktop portal (xdg-desktop-portal) was not found.</translation>
    </message>
    <message>
        <source>无法读取屏幕颜色：桌面门户不提供截屏功能！</source>
        <translation>Cannot read the screen&apos;s colours: the desktop portal offers no screenshots.</translation>
    </message>
    <message>
        <source>屏幕取色已取消。</source>
        <translation>Picking from the screen was cancelled.</translation>
    </message>
    <message>
        <source>无法读取屏幕颜色：桌面未能保存截图，立即取消了截屏请求。</source>
        <translation>Cannot read the screen&apos;s colours: the desktop could not save the screenshot and cancelled the request at once.</translation>
    </message>
    <message>
        <source>无法读取屏幕颜色：桌面拒绝了截屏请求！</source>
        <translation>Cannot read the screen&apos;s colours: the desktop refused the screenshot request.</translation>
    </message>
    <message>
        <source>无法读取屏幕颜色：桌面门户返回的截图无法打开！</source>
        <translation>Cannot read the screen&apos;s colours: the screenshot from the desktop portal cannot be opened.</translation>
    </message>
    <message>
        <source>无法读取屏幕颜色：桌面门户返回的颜色无效！</source>
        <translation>Cannot read the screen&apos;s colours: the colour from the desktop portal is not valid.</translation>
    </message>
    <message>
        <source>无法读取屏幕颜色：桌面门户没有应答！</source>
        <translation>Cannot read the screen&apos;s colours: the desktop portal did not answer.</translation>
    </message>
    <message>
        <source>无法读取屏幕颜色：桌面未能保存截图，因为它保存截图的图片文件夹“%1”不存在。
创建这个文件夹后，屏幕取色即可使用。</source>
        <translation>Cannot read the screen&apos;s colours: the desktop could not save the screenshot, because the pictures folder it saves screenshots in, “%1”, does not exist.
Once you create this folder, picking from the screen will work.</translation>
    </message>
    <message>
        <source>
如果 GNOME 的截屏权限对话框仍在屏幕上，请先关闭它：它只等待 25 秒，之后的回答不会被记住。再次屏幕取色时，请在对话框出现后尽快选择“允许”。</source>
        <translation>
If GNOME&apos;s screenshot permission dialog is still on the screen, close it first: it waits only 25 seconds, and an answer given later is not remembered. When you pick from the screen again, choose “Allow” as soon as the dialog appears.</translation>
    </message>
    <message>
        <source>
GNOME 记住了截屏权限对话框中的“拒绝”，此后的截屏请求都会被直接拒绝。要重新允许截屏，请在终端中运行：
%1</source>
        <translation>
GNOME has remembered “Deny” from its screenshot permission dialog and now refuses every screenshot request at once. To allow screenshots again, run this in a terminal:
%1</translation>
    </message>
    <message>
        <source>
要重新允许，请在桌面的隐私或权限设置中允许截屏。</source>
        <translation>
To allow them again, allow screenshots in the desktop&apos;s privacy or permission settings.</translation>
    </message>
    <message>
        <source>这个桌面的截图里画有鼠标指针：按 Ctrl+E 时指针所在处的颜色是指针的颜色。</source>
        <translation>This desktop draws the mouse pointer into its screenshots: where the pointer was when you pressed Ctrl+E, you get the pointer&apos;s colour.</translation>
    </message>
    <message>
        <source>

也可以改用桌面自带的取色器取一个颜色。</source>
        <translation>

You can pick a colour with the desktop&apos;s own colour picker instead.</translation>
    </message>
    <message>
        <source>用桌面取色器</source>
        <translation>Use the Desktop&apos;s Picker</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>桌面不提供带指针位置的屏幕录制，无法实时取色：这里取的是截图的颜色。</source>
        <translation>This desktop offers no screen cast that reports the pointer, so live picking is not available: these are the colours of a screenshot.</translation>
    </message>
    <message>
        <source>屏幕录制的选择已取消：这里取的是截图的颜色。</source>
        <translation>The screen cast was cancelled: these are the colours of a screenshot.</translation>
    </message>
    <message>
        <source>桌面拒绝了屏幕录制：这里取的是截图的颜色。</source>
        <translation>The desktop refused the screen cast: these are the colours of a screenshot.</translation>
    </message>
    <message>
        <source>桌面没有及时回应屏幕录制请求：这里取的是截图的颜色。</source>
        <translation>The desktop did not answer the screen cast request in time: these are the colours of a screenshot.</translation>
    </message>
    <message>
        <source>屏幕录制没有送来画面：这里取的是截图的颜色。</source>
        <translation>The screen cast sent no picture: these are the colours of a screenshot.</translation>
    </message>
    <message>
        <source>屏幕录制已停止：这里取的是截图的颜色。</source>
        <translation>The screen cast stopped: these are the colours of a screenshot.</translation>
    </message>
    <message>
        <source>桌面的屏幕捕获失败：这里取的是截图的颜色。</source>
        <translation>The desktop&apos;s screen capture failed: these are the colours of a screenshot.</translation>
    </message>
    <message>
        <source>Tintora 屏幕取色：抓取指针处的颜色</source>
        <translation>Tintora screen picker: grab the colour under the pointer</translation>
    </message>
    <message>
        <source>Tintora 屏幕取色：退出</source>
        <translation>Tintora screen picker: close</translation>
    </message>
    <message>
        <source>Tintora 屏幕取色 %1</source>
        <translation>Tintora Screen Picker %1</translation>
    </message>
    <message>
        <source>Tintora 屏幕取色</source>
        <translation>Tintora Screen Picker</translation>
    </message>
    <message>
        <source>这个桌面有多个屏幕，无法实时取色：这里取的是截图的颜色。</source>
        <translation>This desktop has several screens, so live picking is not available: these are the colours of a screenshot.</translation>
    </message>
    <message>
        <source>无法实时读取这个桌面的屏幕：这里取的是截图的颜色。</source>
        <translation>This desktop&apos;s screen cannot be read live: these are the colours of a screenshot.</translation>
    </message>
    <message>
        <source>无法读取屏幕颜色：桌面询问是否允许截屏，但没有及时得到回答。
可以再次屏幕取色，请在询问出现后尽快回答。</source>
        <translation>Cannot read the screen&apos;s colours: the desktop asked whether to allow screenshots, but the question was not answered in time.
You can pick from the screen again; answer the question soon after it appears.</translation>
    </message>
</context>
<context>
    <name>PictureFailure</name>
    <message>
        <source>无法读取图片文件！</source>
        <translation>Cannot read the picture file.</translation>
    </message>
    <message>
        <source>图片太大，无法打开！</source>
        <translation>The picture is too large to open.</translation>
    </message>
    <message>
        <source>不是支持的格式！</source>
        <translation>This is not a supported format.</translation>
    </message>
</context>
<context>
    <name>PicturePicker</name>
    <message>
        <source>图片取色（单击鼠标获得颜色信息）</source>
        <translation>Pick from Picture (click to take a colour)</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
</context>
<context>
    <name>RecordFile</name>
    <message>
        <source>无法保存文件“%1”！</source>
        <translation>Cannot save the file “%1”.</translation>
    </message>
</context>
<context>
    <name>ScreenPick</name>
    <message>
        <source>当前桌面无法读取屏幕颜色：屏幕取色需要X11显示！</source>
        <translation>This desktop cannot read the screen&apos;s colours: picking from the screen needs an X11 display.</translation>
    </message>
</context>
<context>
    <name>ScreenPicker</name>
    <message>
        <source>即时信息</source>
        <translation>Under the Pointer</translation>
    </message>
    <message>
        <source>调整放大倍数</source>
        <translation>Adjust the magnification</translation>
    </message>
    <message>
        <source>抓取信息</source>
        <translation>Grabbed colours</translation>
    </message>
    <message>
        <source>另存为(&amp;S)...</source>
        <translation>&amp;Save As...</translation>
    </message>
    <message>
        <source>屏幕取色（F2 抓取，Esc 退出）</source>
        <translation>Pick from Screen (F2 grab, Esc close)</translation>
    </message>
    <message>
        <source>十进制颜色代码</source>
        <translation>Decimal code</translation>
    </message>
    <message>
        <source>十六进制颜色代码</source>
        <translation>Hex code</translation>
    </message>
    <message>
        <source>红</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>绿</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>蓝</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>X 坐标</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y 坐标</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>放大镜</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>放大倍数</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>抓取的颜色</source>
        <translation>Grabbed colours</translation>
    </message>
    <message>
        <source>F2 或回车：取色并退出&#x3000;&#x3000;Esc：不取色退出</source>
        <translation>F2 or Enter: pick and quit    Esc: quit without a colour</translation>
    </message>
    <message>
        <source>屏幕取色（F2 或回车取色）</source>
        <translation>Pick from Screen (F2 or Enter picks)</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>无法保存设置文件“%1”：%2</source>
        <translation>Cannot save the settings file “%1”: %2</translation>
    </message>
</context>
<context>
    <name>StillScreen</name>
    <message>
        <source>Tintora 截图 %1</source>
        <translation>Tintora Screenshot %1</translation>
    </message>
    <message>
        <source>Tintora 截图</source>
        <translation>Tintora Screenshot</translation>
    </message>
    <message>
        <source>按住Ctrl可移入</source>
        <translation>Hold Ctrl to move in</translation>
    </message>
</context>
</TS>
